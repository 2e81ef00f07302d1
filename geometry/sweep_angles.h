// The angles of the sweep, t = 0, then t = angle_step + t rounded as the
// exact sweep rounds it, planned as runs of equal increments so that any
// step's angle is found without the steps before it (for blocks and
// threads). Within a binade of t the rounding of each addition depends only
// on the step, unless it is a tie (then on the parity of t): there the
// increment is constant, checked at an even and an odd t.
#pragma once

#include <cstdint>

// Steps first_step to first_step + count - 1 have the angles
// start + j * increment, j = 0 .. count - 1, each exact.
struct angle_run {
    int64_t first_step;
    int64_t count;
    double start;
    double increment;
};

constexpr int max_angle_runs = 4096;

struct angle_plan {
    int runs;
    angle_run run[max_angle_runs];
    int64_t steps;      // steps covered by the runs
    bool complete;      // the sweep has exactly these steps
    double after_last;  // then the angle after the last step, NaN if it did not grow
    double rest_angle;  // otherwise the angle of step `steps`, from which it goes on one by one
};

// The angle after t: angle_step + t in extended, rounded to a double.
double next_angle_of(double t, double step);

// The plan for the step; planning stops where the sweep ends or the runs
// are used up.
void plan_angles(double step, angle_plan* plan);

// The angles of steps first .. first + n - 1 (all within plan->steps).
void fill_angles(const angle_plan& plan, int64_t first, int n, double* t);
