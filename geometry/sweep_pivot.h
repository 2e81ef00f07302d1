// The sweep where the pivot F is the point P1 itself (the same doubles):
// then the turning line meets P1P3 in F at every step, mathematically, and
// the computed G is P1 or one of its two neighbouring doubles in x, picked
// by the rounding of the step's den to a double. That choice decides on
// which side of a pixel edge X lands when X lies on one (a line pair with
// P1 and P2 on a row), so the plain bounds decide nothing there. This path
// finds G's choice exactly from a double-double evaluation with the
// extended format's rounding bounded (sweep_pivot_decide.h), and X's row
// from G and X's column alone, through thresholds found once per pass.
#pragma once

#include <cstdint>

#include "base/extended.h"
#include "base/program_values.h"

// An interval of doubles [low, high] of X.x (infinite ends: unbounded)
// where X's row is row (exists: within the 16-bit range).
struct pivot_rows {
    double low, high;
    int16_t row;
    bool exists;
};

// What the pass finds once. Choice k (0, 1, 2) is G.x = the double below
// P1.x's magnitude, that magnitude, the double above it (with P1.x's sign).
struct pivot_shape {
    bool active;
    double x1;                 // P1.x
    double dxa_high, dxa_low;  // P3.x - P1.x in the extended format, as two doubles
    double dya_high, dya_low;  // P3.y - P1.y
    bool short_extents;        // both are doubles of at most 11 significant bits
    bool x1_power_of_two;      // |P1.x| is
    double gx[3], gy[3];       // G for each choice, as intersect_lines computes it
    // The choices' rounding cells on |G.x| - |P1.x|: choice k for (edge[k], edge[k + 1]).
    double edge[4];
    bool row_from_line_a[3];   // X's y comes from line P2G for this choice
    pivot_rows rows[3][3];     // for each choice: the rows about X.x = P2.x, and either side
};

// Fills *pivot for the points and their pivot; active only where F is P1
// and the path's arguments hold (see sweep_pivot.cpp).
void find_pivot_shape(const point_table& points, world_point F, pivot_shape* pivot);

// The choices' fields of *pivot (x1 to edge; gx, and gy as y_of gives it
// for each choice's x) for a crossing with the turning line whose x is
// x1's double or one of its neighbours, as pivot_choice decides it: line
// a's extents dxa and dya in the extended format.
void set_pivot_choices(double x1, extended dxa, extended dya, pivot_shape* pivot);

// X's row for choice k at X.x = x, as the exact path computes it: false
// where it has none. For the thresholds and the tests.
bool pivot_row(const point_table& points, const pivot_shape& pivot, int k, double x, int16_t* row);

// G of the step with cosine c and sine s (any doubles) as the steps find
// it: 1 with *G where certain, 2 where certainly no G (|den| < 1e-8), 0
// where not certain. For the tests.
int pivot_turning_g(const pivot_shape& pivot, world_point F, double c, double s, world_point* G);

// The steps with the exact path's cosines and sines c[0..n), s[0..n):
// outcome[i] (step_undecided where not certain), the pixel where it plots.
// Returns the number decided.
int decide_pivot_steps(const point_table& points, world_point F, const pivot_shape& pivot, const double* c,
                       const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row);

// The same in scalar doubles, in 128-bit vectors (n even) and in AVX2
// vector doubles (n a multiple of 4).
void decide_pivot_scalar(const point_table& points, world_point F, const pivot_shape& pivot, const double* c,
                         const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row);
void decide_pivot_pair(const point_table& points, world_point F, const pivot_shape& pivot, const double* c,
                       const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row);
void decide_pivot_vector(const point_table& points, world_point F, const pivot_shape& pivot, const double* c,
                         const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row);
