#include "geometry/sweep_vector.h"

#include <algorithm>
#include <cmath>

#include "base/extended.h"
#include "base/screen_map.h"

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
// points instead of each step's arithmetic. Where F is P1 (the same doubles:
// P1 lies on P2P5) and P1.x is 0, every step that finds G finds it at P1
// exactly, whatever the rounding: intersect_lines(P1, P3, F, M) has
// y3 - y1 = 0 and x1 = x3 = 0 (either zero), so each of num's three products
// has a zero factor and num is a zero, out.x = num / den a zero; y from line
// P1P3 (usable: x2 - x1 at least 1e-8) is (y2 - y1) / (x2 - x1) times
// out.x - x1, a zero, plus y1: y1. Then X = intersect_lines(P2, P1, P4, H):
//  - P2.y = P1.y, x2 - x1 usable: y2 - y1 is a zero, so is the slope and its
//    product with out.x - x1 (finite: the step's column is decided in range
//    or beyond it, never infinite), and X.y is P2.y: the row of P2.y;
//  - P2.x = P1.x = 0: x2 - x1 and x1 are zeros, each product of num has one,
//    and X.x is a zero: column 320.
// At every step that finds G and X, which the bounds still decide, the
// pixel has that row or column, though X lies on its edge.
void find_sweep_shape(const point_table& P, world_point F, sweep_shape* shape)
{
    *shape = {};
    shape->g_from_line_b = std::fabs(rounded(wide(P[3].x) - P[1].x)) < 1e-8;
    const bool g_at_p1 = F.x == P[1].x && F.y == P[1].y && P[1].x == 0.0 &&
                         std::fabs(rounded(wide(P[3].x) - P[1].x)) >= 1e-8;
    if (!g_at_p1)
        return;
    // P2 on P1 as well: X's line a has zero extents, its den is a zero and
    // no step finds X.
    shape->no_point = P[2].x == P[1].x && P[2].y == P[1].y;
    int16_t column = 0, row = 0;
    if (P[2].y == P[1].y && std::fabs(rounded(wide(P[1].x) - P[2].x)) >= 1e-8) {
        shape->fixed_row = true;
        shape->row_exists = screen_map(0.0, P[2].y, &column, &row) != 0;
        shape->row = row;
    }
    if (P[2].x == 0.0) {
        shape->fixed_column = true;
        shape->x_from_line_b = true;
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

int decide_steps(const point_table& points, world_point F, const double* t, int n,
                 int8_t* outcome, int16_t* column, int16_t* row, const sweep_shape* shape,
                 const step_directions* directions)
{
    const sweep_shape none = {};
    const sweep_shape& s = shape != nullptr ? *shape : none;
    bool usable = subnormals_kept() && small_enough(F.x) && small_enough(F.y);
    for (int i = 1; i <= 5; ++i)
        usable = usable && small_enough(points[i].x) && small_enough(points[i].y);
    if (!usable) {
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
        decided += outcome[i] != step_undecided;
    return decided;
}
