// The sweep whose pivot F lies so far out in x (|F.x| at least 2^56, F.y
// nearer) that the turning line is upright at every step: M.x is F.x. Then
// the turning line meets P1P3 and P3P5 on x = F.x, and the computed G.x and
// H.x are F.x's double or one of its neighbours, each picked by the
// rounding of its own den, as G is where the pivot is P1 (sweep_pivot.h).
// G and H are each one of three points, so X is one of nine, found once
// per pass; each step only decides the two choices
// (sweep_upright_decide.h).
#pragma once

#include <cstdint>

#include "base/program_values.h"
#include "geometry/sweep_pivot.h"

struct upright_shape {
    bool active;
    pivot_shape g, h;  // G's and H's choices (their choices' fields only)
    // What the step finds for G's choice i and H's choice j: a pixel, or none.
    bool plots[3][3];
    int16_t column[3][3], row[3][3];
};

// Fills *upright for the points and their pivot; active only where the
// path's arguments hold (see sweep_upright.cpp).
void find_upright_shape(const point_table& points, world_point F, upright_shape* upright);

// The steps with the exact path's cosines and sines c[0..n), s[0..n), as
// decide_pivot_steps. Returns the number decided.
int decide_upright_steps(world_point F, const upright_shape& upright, const double* c, const double* s, int n,
                         int8_t* outcome, int16_t* column, int16_t* row);

// The same in 128-bit vectors (n even) and in AVX2 vector doubles (n a
// multiple of 4).
void decide_upright_pair(world_point F, const upright_shape& upright, const double* c, const double* s, int n,
                         int8_t* outcome, int16_t* column, int16_t* row);
void decide_upright_vector(world_point F, const upright_shape& upright, const double* c, const double* s, int n,
                           int8_t* outcome, int16_t* column, int16_t* row);
