#include "geometry/sweep_angles.h"

#include <algorithm>
#include <cmath>

#include "base/extended.h"

namespace {

constexpr double sweep_end = static_cast<double>(360.0f);

void add_run(angle_plan* plan, double start, double increment, int64_t count)
{
    plan->run[plan->runs++] = {plan->steps, count, start, increment};
    plan->steps += count;
}

}  // namespace

double next_angle_of(double t, double step)
{
    return rounded(wide(step) + t);
}

void plan_angles(double step, angle_plan* plan)
{
    plan->runs = 0;
    plan->steps = 0;
    plan->complete = false;
    double t = 0.0;
    while (!(t > sweep_end)) {
        if (plan->runs == max_angle_runs) {
            plan->rest_angle = t;
            return;
        }
        const double next = next_angle_of(t, step);
        if (!(next > t)) {
            // The step no longer makes t grow: this is the last step.
            add_run(plan, t, 0.0, 1);
            plan->after_last = __builtin_nan("");
            plan->complete = true;
            return;
        }
        // t = T ulp with the integer T in [2^52, 2^53): a binade of equal units.
        const int exponent = t > 0 ? std::ilogb(t) - 52 : 0;
        if (t > 0 && exponent >= -1074 + 2) {
            const double unit = std::ldexp(1.0, exponent);
            const double odd = t + unit;
            const double increment = next - t;
            const int64_t T = static_cast<int64_t>(std::ldexp(t, -exponent));
            const int64_t D = static_cast<int64_t>(std::ldexp(increment, -exponent));
            // t_j = t + j increment for as long as t_j + increment stays two units
            // below the binade's top, so that every sum is rounded at this unit.
            const int64_t top = (int64_t{1} << 53) - 2;
            if (T + D <= top && next_angle_of(odd, step) - odd == increment) {
                int64_t count = (top - T) / D;
                const double end_units = std::ldexp(sweep_end, -exponent);
                if (end_units < 0x1p62) {
                    const int64_t last = (static_cast<int64_t>(end_units) - T) / D + 1;
                    if (last < count)
                        count = last;
                }
                if (count > 1) {
                    add_run(plan, t, increment, count);
                    t = t + static_cast<double>(count) * increment;
                    continue;
                }
            }
        }
        add_run(plan, t, 0.0, 1);
        t = next;
    }
    plan->after_last = t;
    plan->complete = true;
}

void fill_angles(const angle_plan& plan, int64_t first, int n, double* t)
{
    // The run that holds step first.
    int low = 0, high = plan.runs - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (plan.run[mid].first_step <= first)
            low = mid;
        else
            high = mid - 1;
    }
    int r = low;
    int64_t j = first - plan.run[r].first_step;
    for (int i = 0; i < n;) {
        while (j >= plan.run[r].count) {
            ++r;
            j = 0;
        }
        // A stretch of one run as a ramp: j + k is exact as a double (below
        // 2^53), so each angle is the same start + (j + k) increment.
        const int stretch = static_cast<int>(std::min<int64_t>(n - i, plan.run[r].count - j));
        const double start = plan.run[r].start, increment = plan.run[r].increment;
        const double base = static_cast<double>(j);
        double* out = t + i;
        for (int k = 0; k < stretch; ++k)
            out[k] = start + (base + static_cast<double>(k)) * increment;
        i += stretch;
        j += stretch;
    }
}
