#include "geometry/sweep_pivot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/bit_copy.h"
#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_vector.h"

#include "geometry/sweep_pivot_decide.h"
#include "geometry/sweep_pivot_scalar_lane.h"

namespace {

// Doubles in order as integers (the zeros as one).
int64_t key_of(double v)
{
    const int64_t bits = bit_copy<int64_t>(v);
    return bits >= 0 ? bits : -(bits & INT64_MAX);
}

double value_of(int64_t key)
{
    return key >= 0 ? bit_copy<double>(key) : -bit_copy<double>(-key);
}

// X's row for choice k, beyond the 16-bit range on either side as its own
// value, so that it is monotonic in x.
int row_code(const point_table& P, const pivot_shape& pivot, int k, double x)
{
    int16_t row = 0;
    if (pivot_row(P, pivot, k, x, &row))
        return row;
    const extended y = (wide(pivot.gy[k]) - P[2].y) / (wide(pivot.gx[k]) - P[2].x) * (wide(x) - P[2].x) + P[2].y;
    return rounded(y) > 0 ? -40000 : 40000;
}

// The last double from x on (toward +inf where up, else -inf) whose row
// code is x's; an infinity where the code holds to the largest double.
double interval_end(const point_table& P, const pivot_shape& pivot, int k, double x, bool up)
{
    const int code = row_code(P, pivot, k, x);
    int64_t inside = key_of(x), outside = key_of(up ? DBL_MAX : -DBL_MAX);
    if (row_code(P, pivot, k, value_of(outside)) == code)
        return up ? HUGE_VAL : -HUGE_VAL;
    for (;;) {
        // The floor of the mean, without overflow.
        const int64_t middle = (inside & outside) + ((inside ^ outside) >> 1);
        if (middle == inside || middle == outside)
            break;
        if (row_code(P, pivot, k, value_of(middle)) == code)
            inside = middle;
        else
            outside = middle;
    }
    return value_of(inside);
}

// The interval [low, high] holding x.
pivot_rows rows_from(const point_table& P, const pivot_shape& pivot, int k, double low, double high, double x)
{
    pivot_rows r = {low, high, 0, false};
    r.exists = pivot_row(P, pivot, k, x, &r.row);
    return r;
}

}  // namespace

bool pivot_row(const point_table& P, const pivot_shape& pivot, int k, double x, int16_t* row)
{
    // intersect_lines(P2, G, P4, H)'s y from its line a at out.x = x.
    const extended y = (wide(pivot.gy[k]) - P[2].y) / (wide(pivot.gx[k]) - P[2].x) * (wide(x) - P[2].x) + P[2].y;
    int16_t column = 0;
    return screen_map(0.0, rounded(y), &column, row) != 0;
}

// The path holds where F is P1 (so y3 - y1 of G's num is a zero and x3 is
// x1), P1.x is no zero and of moderate size (its neighbours normal, the
// products far from overflow and underflow), line P1P3 is at least 1e-7
// long in x (G's y from it, its length test passed), and the points are
// below 2^200 (the bounds' range) with gradual underflow; and P2 at least
// 1e-7 from G in x.
void find_pivot_shape(const point_table& P, world_point F, pivot_shape* pivot)
{
    *pivot = {};
    const double a = std::fabs(P[1].x);
    const bool usable = F.x == P[1].x && F.y == P[1].y && a >= 0x1p-500 && bounds_hold(P, F);
    const extended dxa = wide(P[3].x) - P[1].x, dya = wide(P[3].y) - P[1].y;
    if (!usable || !(std::fabs(rounded(dxa)) >= 1e-7))
        return;
    set_pivot_choices(P[1].x, dxa, dya, pivot);
    // X's line P2G long enough in x at every choice (else, P2 on P1, the
    // plain decisions know that no step finds X).
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(rounded(wide(pivot->gx[k]) - P[2].x)) >= 1e-7)) {
            pivot->active = false;
            return;
        }
    for (int k = 0; k < 3; ++k) {
        const double gx = pivot->gx[k];
        pivot->gy[k] = rounded(dya / dxa * (wide(gx) - P[1].x) + P[1].y);
        pivot->row_from_line_a[k] = std::fabs(rounded(wide(gx) - P[2].x)) >= 1e-8;
        const double nan = __builtin_nan("");
        for (pivot_rows& r : pivot->rows[k])
            r = {nan, nan, 0, false};
        if (!pivot->row_from_line_a[k])
            continue;
        const double x0 = P[2].x;
        const double low = interval_end(P, *pivot, k, x0, false), high = interval_end(P, *pivot, k, x0, true);
        pivot->rows[k][1] = rows_from(P, *pivot, k, low, high, x0);
        if (std::isfinite(low)) {
            const double next = std::nextafter(low, -HUGE_VAL);
            pivot->rows[k][0] = rows_from(P, *pivot, k, interval_end(P, *pivot, k, next, false), next, next);
        }
        if (std::isfinite(high)) {
            const double next = std::nextafter(high, HUGE_VAL);
            pivot->rows[k][2] = rows_from(P, *pivot, k, next, interval_end(P, *pivot, k, next, true), next);
        }
    }
}

void set_pivot_choices(double x1, extended dxa, extended dya, pivot_shape* pivot)
{
    pivot->active = true;
    pivot->x1 = x1;
    pivot->dxa_high = rounded(dxa);
    pivot->dxa_low = rounded(dxa - pivot->dxa_high);
    pivot->dya_high = rounded(dya);
    pivot->dya_low = rounded(dya - pivot->dya_high);
    const auto short_double = [](double v) {
        // The 53-bit significand with at least 42 trailing zeros.
        return (bit_copy<uint64_t>(v) & ((uint64_t(1) << 42) - 1)) == 0;
    };
    pivot->x1_power_of_two = (bit_copy<uint64_t>(x1) & ((uint64_t(1) << 52) - 1)) == 0;
    pivot->short_extents = pivot->dxa_low == 0 && pivot->dya_low == 0 && short_double(pivot->dxa_high) &&
                           short_double(pivot->dya_high);
    const double a = std::fabs(x1);
    const double below = std::nextafter(a, 0.0), above = std::nextafter(a, HUGE_VAL);
    const double magnitudes[3] = {below, a, above};
    pivot->edge[0] = ((std::nextafter(below, 0.0) - a) + (below - a)) / 2;
    pivot->edge[1] = (below - a) / 2;
    pivot->edge[2] = (above - a) / 2;
    pivot->edge[3] = ((above - a) + (std::nextafter(above, HUGE_VAL) - a)) / 2;
    for (int k = 0; k < 3; ++k)
        pivot->gx[k] = std::copysign(magnitudes[k], x1);
}

int pivot_turning_g(const pivot_shape& pivot, world_point F, double c, double s, world_point* G)
{
    const pivot_point<pivot_scalar_lane> g = pivot_choice<pivot_scalar_lane>(pivot, F, &c, &s);
    if (!g.certain)
        return 0;
    if (g.missing)
        return 2;
    if (!(g.cell[0] || g.cell[1] || g.cell[2]))
        return 0;
    *G = {g.gx, g.gy};
    return 1;
}

void decide_pivot_scalar(const point_table& P, world_point F, const pivot_shape& pivot, const double* c,
                         const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row)
{
    for (int i = 0; i < n; i += block_groups)
        decide_pivot_block<pivot_scalar_lane>(P, F, pivot, c + i, s + i, std::min(block_groups, n - i), outcome + i,
                                              column + i, row + i);
}

int decide_pivot_steps(const point_table& P, world_point F, const pivot_shape& pivot, const double* c,
                       const double* s, int n, int8_t* outcome, int16_t* column, int16_t* row)
{
    int done = 0;
    const int lanes = decision_lanes();
#if defined(__x86_64__)
    if (lanes == 4) {
        done = n - n % 4;
        decide_pivot_vector(P, F, pivot, c, s, done, outcome, column, row);
    }
#endif
    if (lanes == 2) {
        done = n - n % 2;
        decide_pivot_pair(P, F, pivot, c, s, done, outcome, column, row);
    }
    decide_pivot_scalar(P, F, pivot, c + done, s + done, n - done, outcome + done, column + done, row + done);
    int decided = 0;
    for (int i = 0; i < n; ++i)
        decided += outcome[i] != step_undecided;
    return decided;
}
