// The sweep's steps decided in plain doubles, for the fast pass of
// tracing.cpp: where the double evaluation, with a bound on its distance from
// the exact evaluation, proves the exact step's outcome (no point, or the
// same pixel). Every other step is left undecided for the exact path. The
// decisions and their bound are in sweep_decide.h.
#pragma once

#include "base/program_values.h"

enum : int8_t { step_plots_nothing = 0, step_plots_pixel = 1, step_undecided = 2 };
// Undecided, but certainly plotting a pixel from (column, row) on: that one,
// or also the next column up (step_near_column), the next row up
// (step_near_row), or either and both (the two), where sweep_shape's
// report_near asks for it.
enum : int8_t { step_near = 4, step_near_column = 1, step_near_row = 2 };

// What the points fix for every step, found once per pass: a pixel's row or
// column that every step finding X has (with whether it exists), though X
// lies on that pixel edge where bounds decide nothing. See find_sweep_shape.
struct sweep_shape {
    bool fixed_row, fixed_column;
    int16_t row, column;
    bool row_exists, column_exists;
    // The row holds only at steps whose X has its y from line a (P2G).
    bool row_on_line_a;
    // The line the block bound takes G's and X's y from: line b where line a
    // is (or is made by the points) vertical; checked at every step.
    bool g_from_line_b, x_from_line_b;
    bool no_point;  // no step finds X
    // Not of the points: decide_steps reports step_near where it holds.
    bool report_near;
};

// The shape of the points about the pivot F that the pass found.
void find_sweep_shape(const point_table& points, world_point F, sweep_shape* shape);

// The steps' cosines and sines (each step's own, as the decisions compute
// them), kept between passes of one step: read where known, else computed
// and written there.
struct step_directions {
    double* cosines;
    double* sines;
    bool known;
};

// Whether the decisions' bounds hold for these points and pivot: all below
// 2^200 in magnitude, with gradual underflow.
bool bounds_hold(const point_table& points, world_point F);

// The lanes that decide_steps uses: 4 (AVX2 vector doubles, FMA for the
// bounds) where the processor has them and they are allowed, else 2 (128-bit
// vectors: NEON, SIMD128, SSE2), or 1 (scalar doubles) where only that is
// allowed.
int decision_lanes();
// For tests and the bench: 1 restricts decide_steps to scalar doubles, 2 to
// the 128-bit vectors, 4 allows the widest code again.
void allow_decision_lanes(int lanes);

// The steps at the angles t[0..n) degrees (0 <= t <= 360) about the pivot F:
// outcome[i], and for step_plots_pixel the pixel in column[i], row[i]. Every
// step is left undecided where the points or the pivot are too large for the
// bound, or where the processor flushes subnormal numbers to zero. Returns
// the number of steps decided (near steps are not).
// shape: find_sweep_shape's for these points (none fixed when null);
// directions: the n steps' cosines and sines (computed each time when null).
int decide_steps(const point_table& points, world_point F, const double* t, int n,
                  int8_t* outcome, int16_t* column, int16_t* row, const sweep_shape* shape = nullptr,
                  const step_directions* directions = nullptr);

// The same in scalar doubles, in 128-bit vectors (n even) and in AVX2 vector
// doubles (n a multiple of 4).
void decide_steps_scalar(const point_table& points, world_point F, const sweep_shape& shape,
                         const step_directions* directions, const double* t, int n, int8_t* outcome,
                         int16_t* column, int16_t* row);
void decide_steps_pair(const point_table& points, world_point F, const sweep_shape& shape,
                       const step_directions* directions, const double* t, int n, int8_t* outcome,
                       int16_t* column, int16_t* row);
void decide_steps_vector(const point_table& points, world_point F, const sweep_shape& shape,
                         const step_directions* directions, const double* t, int n, int8_t* outcome,
                         int16_t* column, int16_t* row);
