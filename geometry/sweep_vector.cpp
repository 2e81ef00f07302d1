#include "geometry/sweep_vector.h"

#include <algorithm>
#include <cmath>

#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_replay.h"

namespace {

int allowed_lanes = 4;

// Gradual underflow, which the bound relies on: a subnormal result and a
// subnormal operand survive (the doubles, scalar and vector, share the mode).
bool subnormals_kept()
{
    volatile double smallest_normal = 0x1p-1022;
    volatile double smallest = 0x1p-1074;
    return smallest_normal * 0.5 != 0.0 && smallest * 0x1p60 != 0.0;
}

bool small_enough(double v)
{
    return std::fabs(v) < 0x1p200;
}

}  // namespace

// The pixel edge a degenerate construction keeps X on, decided from the
// points instead of each step's arithmetic. intersect_lines(a1, a2, b1, b2)
// computes num as the sum of three products, (y3 - y1)(x4 - x3)(x2 - x1),
// (x2 - x1) x3 (y4 - y3) and (x4 - x3) x1 (y2 - y1), and at every step that
// finds the point (|den| >= 1e-8, num finite: the bounds decide that) a num
// whose three products each have a zero factor is a zero, and so is
// out.x = num / den. Its y from line a (|x2 - x1| >= 1e-8) is
// (y2 - y1) / (x2 - x1) times out.x - x1, plus y1: y1 where either factor
// is a zero (both finite). G = intersect_lines(P1, P3, F, M):
//  - G.x is a zero where P1.x is 0 and either F is P1 (the same doubles:
//    y3 - y1 and x3 are zeros) or P3.x is 0 (x2 - x1 is a zero);
//  - G.y is P1.y where line P1P3 is usable and either P3.y = P1.y (y2 - y1
//    a zero) or G.x is a zero with P1.x = 0 (out.x - x1 a zero).
// X = intersect_lines(P2, G, P4, H):
//  - where G.y = P1.y = P2.y, y2 - y1 is a zero and X.y is P2.y at every
//    step whose line P2G is usable: the row of P2.y. G.x fixed (G = P1),
//    that is decided once; otherwise at each step by the bounds
//    (row_on_line_a: decide_lanes checks |G.x - P2.x| >= 1e-8 for certain,
//    the block bound takes X's y from line a only where it is at least 1e-7
//    at every step of the block);
//  - where G.x and P2.x are zeros, x2 - x1 and x1 are zeros, X.x is a zero:
//    column 320, X's y from line b (line a vertical);
//  - where G = P1 = P2, line a has zero extents, den is a zero and no step
//    finds X.
// H = intersect_lines(F, M, P3, P5) and X likewise:
//  - H.x is a zero where each product has a zero factor (y3 - y1 = P3.y -
//    F.y or x4 - x3 = P5.x - P3.x, and x3 = P3.x or y4 - y3, and x4 - x3 or
//    x1 = F.x), or where the pivot at x = 0 lies on P3P5 and T1 and T2 are
//    one rounding of one value at every step (h_num_zero);
//  - where H.x and P4.x are zeros, x4 - x3 and x3 are zeros, X.x is a zero:
//    column 320, X's y from line a (line b vertical) or none.
// At every step that finds G and X, which the bounds still decide, the
// pixel has that row or column, though X lies on its edge.
void find_sweep_shape(const point_table& P, world_point F, sweep_shape* shape)
{
    *shape = {};
    const bool p1p3_usable = std::fabs(rounded(wide(P[3].x) - P[1].x)) >= 1e-8;
    shape->g_from_line_b = !p1p3_usable;
    const bool f_at_p1 = F.x == P[1].x && F.y == P[1].y;
    const bool g_x_zero = P[1].x == 0.0 && (f_at_p1 || P[3].x == 0.0);
    const bool g_y_at_p1 = p1p3_usable && (P[3].y == P[1].y || g_x_zero);
    const bool g_at_p1 = g_x_zero && g_y_at_p1;
    shape->no_point = g_at_p1 && P[2].x == P[1].x && P[2].y == P[1].y;
    int16_t column = 0, row = 0;
    if (g_x_zero && P[2].x == 0.0) {
        shape->fixed_column = true;
        shape->x_from_line_b = true;
        shape->column_exists = screen_map(0.0, 0.0, &column, &row) != 0;
        shape->column = column;
    }
    // G is P1 up to rounding where F is, so line P2G is upright up to it
    // where P2 lies straight below or above P1: the block bound takes X's y
    // from line b (it checks that at every step).
    if (f_at_p1 && P[2].x == P[1].x)
        shape->x_from_line_b = true;
    const bool p1p2_usable = std::fabs(rounded(wide(P[1].x) - P[2].x)) >= 1e-8;
    // Never with the fixed column: that needs G.x = P2.x = P1.x = 0, so
    // either G = P1 (line P1P2 then has no length) or P3.x = 0 (line P1P3
    // has none, and G's y comes from the turning line).
    if (g_y_at_p1 && P[2].y == P[1].y && (!g_at_p1 || p1p2_usable)) {
        shape->fixed_row = true;
        shape->row_on_line_a = !g_at_p1;
        shape->row_exists = screen_map(0.0, P[2].y, &column, &row) != 0;
        shape->row = row;
    }
    // H.x a zero and P4.x = 0: X.x is a zero, its y from line a. Only
    // where no row is fixed.
    const bool h_x_zero = (P[3].y == F.y || P[5].x == P[3].x) && (P[3].x == 0.0 || P[5].y == P[3].y) &&
                          (P[5].x == P[3].x || F.x == 0.0);
    if (!shape->fixed_column && !shape->fixed_row && P[4].x == 0.0 && (h_x_zero || h_num_zero(P, F))) {
        shape->fixed_column = true;
        shape->column_exists = screen_map(0.0, 0.0, &column, &row) != 0;
        shape->column = column;
    }
}

void allow_decision_lanes(int lanes)
{
    allowed_lanes = lanes;
}

#if defined(__x86_64__)

#include <immintrin.h>

// Only the code below is compiled for AVX2 and FMA; the rest of the program, and the
// headers included above, stay on the baseline processor.
#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "geometry/sweep_decide.h"
#include "geometry/sweep_vector_lane.h"

// Flattened, so the values that do not change with the angle are computed
// once for all the steps.
__attribute__((flatten)) void decide_steps_vector(const point_table& points, world_point F,
                                                const sweep_shape& shape, const step_directions* directions,
                                                const double* t, int n, int8_t* outcome, int16_t* column,
                                                int16_t* row)
{
    const int groups = n / 4;
    for (int i = 0; i < groups; i += block_groups) {
        const int first = 4 * i;
        step_directions here;
        if (directions != nullptr)
            here = {directions->cosines + first, directions->sines + first, directions->known};
        decide_block<vector_lane>(points, F, shape, directions != nullptr ? &here : nullptr, t + first,
                         std::min(block_groups, groups - i), outcome + first, column + first, row + first);
    }
}

#pragma GCC pop_options

int decision_lanes()
{
    if (allowed_lanes == 4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return 4;
    return allowed_lanes >= 2 ? 2 : 1;
}

#else

void decide_steps_vector(const point_table& points, world_point F, const sweep_shape& shape,
                         const step_directions* directions, const double* t, int n, int8_t* outcome,
                         int16_t* column, int16_t* row)
{
    decide_steps_scalar(points, F, shape, directions, t, n, outcome, column, row);
}

int decision_lanes()
{
    return allowed_lanes >= 2 ? 2 : 1;
}

#endif

bool bounds_hold(const point_table& points, world_point F)
{
    bool usable = subnormals_kept() && small_enough(F.x) && small_enough(F.y);
    for (int i = 1; i <= 5; ++i)
        usable = usable && small_enough(points[i].x) && small_enough(points[i].y);
    return usable;
}

int decide_steps(const point_table& points, world_point F, const double* t, int n,
                 int8_t* outcome, int16_t* column, int16_t* row, const sweep_shape* shape,
                 const step_directions* directions)
{
    const sweep_shape none = {};
    const sweep_shape& s = shape != nullptr ? *shape : none;
    if (!bounds_hold(points, F)) {
        for (int i = 0; i < n; ++i)
            outcome[i] = step_undecided;
        return 0;
    }
    int done = 0;
    const int lanes = decision_lanes();
    if (lanes == 4) {
        done = n - n % 4;
        decide_steps_vector(points, F, s, directions, t, done, outcome, column, row);
    } else if (lanes == 2) {
        done = n - n % 2;
        decide_steps_pair(points, F, s, directions, t, done, outcome, column, row);
    }
    step_directions rest;
    if (directions != nullptr)
        rest = {directions->cosines + done, directions->sines + done, directions->known};
    decide_steps_scalar(points, F, s, directions != nullptr ? &rest : nullptr, t + done, n - done, outcome + done, column + done, row + done);
    int decided = 0;
    for (int i = 0; i < n; ++i)
        decided += outcome[i] == step_plots_nothing || outcome[i] == step_plots_pixel;
    return decided;
}
