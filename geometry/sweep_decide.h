// The decision of the sweep's steps in plain doubles, written once over a
// lane type L (one double, or two or four in a vector register). Each file that
// includes it defines its lane type in an anonymous namespace, so every
// instantiation is that file's own, compiled for that file's processor.
//
// A step is decided only where the double evaluation, with a bound on its
// distance from the exact evaluation, proves the exact step's outcome: no
// point, or the same pixel. Every other step is left undecided.
//
// Lemma. Let every node of a step (each sum, difference, product, quotient)
// hold v in the double evaluation and V in the exact one, where V is the
// extended value or, at a store (den, out.x, out.y, M), that value rounded to
// a double; the inputs (points, pivot) are the same doubles in both. With
// u = 2^-53 and the bound e that the code computes at the node,
//     |v - V| <= e (1 + 2^-21).
// Proof, by induction over the nodes of the step.
//  - Per operation the double evaluation rounds once (a quotient twice: the
//    reciprocal and the product), the exact one once in extended (2^-64) and
//    once more at a store (u); a double product or quotient that underflows
//    is off by at most 2^-1075 more, and so is a store of a sum that does.
//    In all, at most (3u + 2^-64)|V'| + 2^-1074, V' the exact result of the
//    operation on the exact operands, on top of the inherited error: |a b|
//    inherits |a| eb + |b| ea + ea eb, a sum ea + eb, and a / b, when
//    2 eb <= |b|, at most 2 (|a / b| eb + ea) / |b| (from A / B - a / b =
//    (ea' - (a / b) eb') / B with |B| >= |b| / 2), a / b the operands' exact
//    quotient.
//  - The code adds 2^-49 |v| (16 u) for the rounding and, for products,
//    quotients and stores, the absolute term 1e-150 (against 2^-1074).
//    16 u |v| covers (3u + 2^-64) |v| with room to spare, but |V'| can
//    exceed |v| by the inherited error itself, which under cancellation is
//    far larger than |v|: that part, (3u + 2^-64) times the inherited
//    error, the code does not add. So at each node the true bound is the
//    code's with its inherited part scaled by at most 1 + 3u + 2^-64.
//    Directed rounding of the doubles, or an x87 set to round to 53 bits,
//    still stays within 16 u.
//  - The division rule is evaluated on the computed quotient v = fl(a fl(1 /
//    b)) and reciprocal r in place of the exact |a / b| and 1 / |b|: |a / b|
//    <= |v| / (1 - u)^2 and 1 / |b| <= |r| / (1 - u), so each quotient's
//    inherited error falls short by a factor of at most (1 - u)^-3 (in the
//    block bound, of the largest magnitudes, the same).
//  - The bounds' own arithmetic rounds to nearest, each operation (a fused
//    multiply-add counting as one) by a factor within (1 +- u), and so does
//    the inherited error's scaling by each operation. A step has fewer than
//    400 operations on any path and at most 9 quotients, so the computed bound falls
//    short of the true one by a factor of at most (1 + u)^800 (its
//    arithmetic) times (1 + 3u + 2^-64)^400 (cancellation) times
//    (1 - u)^-27 (quotients), below 1 + 2100 u < 1 + 2^-41, well inside the
//    enlargement 1 + 2^-21 (the bound tests check it at the nodes of steps
//    with strong cancellation).
//  - The angle: the double evaluation takes r = t * k in one rounding, the
//    exact one rounds it in extended and then to a double: |dr| <= 2.01 u r
//    <= 12.7 u for 0 <= t <= 360. The cosine and sine here come from a
//    reduction by the quadrant (Cody and Waite, two parts of pi/2; the
//    first has 33 bits, so q p1 is exact for q <= 4) and Taylor polynomials
//    to degree 15 and 16 on |y| <= 0.786: truncation below 2^-54, the
//    reduction within 2u, the evaluation within 3u. The exact path's
//    function is within one unit in the last place (u for |c| <= 1). So
//    the cosine and the sine here are within 12.7u + 2^-54 + 5u + u < 20u of
//    the exact path's, and the code uses sincos_error = 2^-47 (64u).
//  - Finite values: the points and the pivot are checked to be below 2^200,
//    so G and H are below 2^870 and the first two dens below 2^404; the
//    third den is decided only when |v| + e is below 2^1000; the pixel only
//    within the 16-bit range, or wholly beyond it, where an exact X that
//    overflowed to an infinity at its store has no pixel either. So no
//    exact store a decided step relies on overflows unnoticed. Any infinity or NaN in the double evaluation makes its bounds
//    infinite or NaN, and every guard is a comparison that such a bound
//    fails.
// The guards are strict comparisons of fl(|v| -+ e (1 + 2^-20)) with the
// threshold L, a double: rounding is monotonic, so fl(w) > L implies w > L
// and fl(w) < L implies w < L; and e (1 + 2^-20), rounded, is still at least
// e (1 + 2^-21). A pixel is decided when both ends of [v - e', v + e'] lie
// strictly between the same two consecutive integers on the side of zero
// that truncation keeps (neither end rounded onto an integer), so the exact
// value truncates the same way; or when both lie beyond the 16-bit range
// (above 32768 or below -32769), so the exact value has no pixel. Where the
// points fix a pixel's row or column for every step that finds X
// (find_sweep_shape, with its own argument), that coordinate is taken as
// fixed and the other decided as above. A step is near (step_near) where
// G, H and X are certainly found and each coordinate is decided in the
// range or has both ends strictly inside two consecutive integers'
// truncation intervals, both in the range: by the same argument, the exact
// value lies strictly between the ends' neighbouring integers, and
// truncation, monotonic, takes it to one of the two.
//
// Flush-to-zero: the lemma needs gradual underflow. decide_steps checks it
// at each call (a subnormal result and a subnormal operand must survive) and
// decides nothing where it is off.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/program_values.h"
#include "geometry/sweep_vector.h"

constexpr double relative = 0x1p-49;
constexpr double enlarged = 1 + 0x1p-20;
// Large enough that the bounds' products never become subnormal themselves
// (which would make every operation on them many times slower), and far
// below any threshold or pixel.
constexpr double absolute = 1e-150;
constexpr double sincos_error = 0x1p-47;
// The degrees-to-radians factor of the sweep.
constexpr double radians_per_degree = 0.01745329251994;

template <class L>
struct bounded {
    typename L::value v;
    typename L::value e;
};

// A value that both evaluations hold exactly: the points, the pivot, the
// constants.
template <class L>
struct known {
    typename L::value v;
};

template <class L>
known<L> exact(double v)
{
    return {L::all(v)};
}

template <class L>
typename L::value relative_of(typename L::value v)
{
    return L::mul(L::magnitude(v), L::all(relative));
}

// e + 2^-49 |v|, in one fused operation where the lane has it.
template <class L>
typename L::value plus_relative(typename L::value e, typename L::value v)
{
    return L::mul_add(L::magnitude(v), L::all(relative), e);
}

template <class L>
bounded<L> add(bounded<L> a, bounded<L> b)
{
    const auto v = L::add(a.v, b.v);
    return {v, plus_relative<L>(L::add(a.e, b.e), v)};
}

template <class L>
bounded<L> add(bounded<L> a, known<L> b)
{
    const auto v = L::add(a.v, b.v);
    return {v, plus_relative<L>(a.e, v)};
}

template <class L>
bounded<L> sub(bounded<L> a, bounded<L> b)
{
    const auto v = L::sub(a.v, b.v);
    return {v, plus_relative<L>(L::add(a.e, b.e), v)};
}

template <class L>
bounded<L> sub(bounded<L> a, known<L> b)
{
    const auto v = L::sub(a.v, b.v);
    return {v, plus_relative<L>(a.e, v)};
}

template <class L>
bounded<L> sub(known<L> a, bounded<L> b)
{
    const auto v = L::sub(a.v, b.v);
    return {v, plus_relative<L>(b.e, v)};
}

template <class L>
bounded<L> sub(known<L> a, known<L> b)
{
    const auto v = L::sub(a.v, b.v);
    return {v, relative_of<L>(v)};
}

// The rounding of a product or quotient v on top of the inherited error p.
template <class L>
typename L::value rounding(typename L::value p, typename L::value v)
{
    return plus_relative<L>(L::add(p, L::all(absolute)), v);
}

// A stored sum or difference: its store may underflow.
template <class L>
bounded<L> stored(bounded<L> x)
{
    return {x.v, L::add(x.e, L::all(absolute))};
}

template <class L>
bounded<L> mul(bounded<L> a, bounded<L> b)
{
    const auto v = L::mul(a.v, b.v);
    // |a| eb + |b| ea + ea eb
    const auto p = L::mul_add(L::magnitude(b.v), a.e, L::mul(L::add(L::magnitude(a.v), a.e), b.e));
    return {v, rounding<L>(p, v)};
}

template <class L>
bounded<L> mul(bounded<L> a, known<L> b)
{
    const auto v = L::mul(a.v, b.v);
    return {v, rounding<L>(L::mul(L::magnitude(b.v), a.e), v)};
}

// a times the reciprocal of b. The inherited error is at most twice
// (|v| eb + ea) / |b| when 2 eb <= |b|; otherwise the bound is infinite.
template <class L>
bounded<L> div(bounded<L> a, bounded<L> b)
{
    const auto r = L::div(L::all(1.0), b.v);
    const auto v = L::mul(a.v, r);
    auto p = L::mul_add(L::magnitude(v), b.e, a.e);
    p = L::mul(p, L::mul(L::magnitude(r), L::all(2.0)));
    const auto safe = L::at_most(L::add(b.e, b.e), L::magnitude(b.v));
    p = L::pick(safe, p, L::all(__builtin_inf()));
    return {v, rounding<L>(p, v)};
}

template <class L>
typename L::value widened(bounded<L> x)
{
    return L::mul(x.e, L::all(enlarged));
}

// |V| >= limit for certain, and |V| < limit for certain. NaN is neither.
template <class L>
typename L::mask surely_at_least(bounded<L> x, double limit)
{
    return L::greater(L::sub(L::magnitude(x.v), widened(x)), L::all(limit));
}

template <class L>
typename L::mask surely_below(bounded<L> x, double limit)
{
    return L::less(L::add(L::magnitude(x.v), widened(x)), L::all(limit));
}

template <class L>
struct crossing {
    bounded<L> x, y;
    typename L::mask found;    // certainly an intersection, and y's branch is certain
    typename L::mask missing;  // certainly none
};

// intersect_lines for L::width pairs of lines, in the same expressions. The
// rarely needed parts (the square-root test, y from line b) are computed
// only when some lane needs them.
template <class L, class X1, class Y1, class X2, class Y2, class X3, class Y3, class X4, class Y4>
crossing<L> intersect(X1 x1, Y1 y1, X2 x2, Y2 y2, X3 x3, Y3 y3, X4 x4, Y4 y4)
{
    const bounded<L> dxa = sub(x2, x1), dya = sub(y2, y1);
    const bounded<L> dxb = sub(x4, x3), dyb = sub(y4, y3);
    const bounded<L> den = stored(sub(mul(dya, dxb), mul(dyb, dxa)));

    // sqrt(dxa^2 + dxb^2) < 1e-8 cannot hold when either extent is 1e-7.
    auto sum_large = L::either(surely_at_least(dxa, 1e-7), surely_at_least(dxb, 1e-7));
    auto sum_small = L::none();
    if (!L::every(sum_large)) {
        const bounded<L> sum = add(mul(dxa, dxa), mul(dxb, dxb));
        const auto e = widened(sum);
        sum_large = L::either(sum_large, L::greater(L::sub(sum.v, e), L::all(1.000001e-16)));
        sum_small = L::less(L::add(sum.v, e), L::all(0.999999e-16));
    }

    const bounded<L> num =
        add(sub(mul(mul(sub(y3, y1), dxb), dxa), mul(mul(dxa, x3), dyb)), mul(mul(dxb, x1), dya));
    crossing<L> c;
    c.x = div(num, den);

    const auto a_usable = surely_at_least(dxa, 1e-8);
    c.y = stored(add(mul(div(dya, dxa), sub(c.x, x1)), y1));
    auto branch_known = a_usable;
    if (!L::every(a_usable)) {
        const auto a_steep = surely_below(dxa, 1e-8);
        const auto b_steep = surely_below(dxb, 1e-8), b_usable = surely_at_least(dxb, 1e-8);
        const bounded<L> from_b = stored(add(mul(div(dyb, dxb), sub(c.x, x3)), y3));
        const auto use_b = L::but_not(b_usable, a_usable);
        // Neither line usable: y stays 0.0, exactly.
        const auto some_line = L::either(a_usable, b_usable);
        c.y.v = L::keep(some_line, L::pick(use_b, from_b.v, c.y.v));
        c.y.e = L::keep(some_line, L::pick(use_b, from_b.e, c.y.e));
        branch_known = L::either(a_usable, L::both(a_steep, L::either(b_usable, b_steep)));
    }

    const auto den_high = L::add(L::magnitude(den.v), widened(den));
    c.missing = L::either(L::less(den_high, L::all(1e-8)), sum_small);
    c.found = L::both(L::both(surely_at_least(den, 1e-8), L::less(den_high, L::all(0x1p1000))),
                      L::both(sum_large, branch_known));
    return c;
}

// Truncation toward zero, decided when both ends of the interval lie
// strictly inside one integer's truncation interval, or both beyond the
// 16-bit range. in_range: the pixel exists.
// spans (where given): not decided, but the exact value truncates to *pixel
// or the next integer up, both in the range: neither end an integer, and
// the ends' cuts consecutive (truncation is monotonic; the value beyond an
// end rounded onto an integer truncates to a third one).
template <class L>
typename L::mask decided_pixel(bounded<L> x, typename L::value* pixel, typename L::mask* in_range,
                               typename L::mask* spans = nullptr)
{
    const auto e = widened(x);
    const auto low = L::sub(x.v, e), high = L::add(x.v, e);
    const auto low_cut = L::toward_zero(low), high_cut = L::toward_zero(high);
    *pixel = low_cut;
    *in_range = L::both(L::at_most(L::all(-32768.0), low_cut), L::at_most(low_cut, L::all(32767.0)));
    // Wholly beyond the range: the exact value truncates outside it, or is
    // not finite once rounded, and the step has no pixel (in_range is false).
    const auto beyond = L::either(L::greater(low, L::all(32768.0)), L::less(high, L::all(-32769.0)));
    // Neither end an integer; a NaN end has cuts that are not equal.
    const auto ends_off = L::both(L::unequal(low, low_cut), L::unequal(high, high_cut));
    if (spans != nullptr)
        *spans = L::both(L::both(ends_off, L::equal(high_cut, L::add(low_cut, L::all(1.0)))),
                         L::both(L::at_most(L::all(-32768.0), low_cut), L::at_most(high_cut, L::all(32767.0))));
    return L::either(beyond, L::both(L::equal(low_cut, high_cut), ends_off));
}

// The pixel's column or row: decided from its bound as above, or the one the
// points fix for every step that finds X (sweep_shape, sweep_vector.h), in
// the lanes where holds (where the fixed value needs a condition of the
// step); the other lanes from the bound.
template <class L>
typename L::mask pixel_coordinate(bounded<L> x, bool fixed, int16_t fixed_value, bool fixed_exists,
                                  typename L::value* pixel, typename L::mask* in_range, typename L::mask holds,
                                  typename L::mask* spans = nullptr)
{
    const auto known = decided_pixel(x, pixel, in_range, spans);
    if (!fixed)
        return known;
    *pixel = L::pick(holds, L::all(fixed_value), *pixel);
    *in_range = fixed_exists ? L::either(holds, *in_range) : L::but_not(*in_range, holds);
    if (spans != nullptr)
        *spans = L::but_not(*spans, holds);
    return L::either(holds, known);
}

template <class L>
typename L::mask pixel_coordinate(bounded<L> x, bool fixed, int16_t fixed_value, bool fixed_exists,
                                  typename L::value* pixel, typename L::mask* in_range,
                                  typename L::mask* spans = nullptr)
{
    if (!fixed)
        return decided_pixel(x, pixel, in_range, spans);
    const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
    *pixel = L::all(fixed_value);
    *in_range = fixed_exists ? every_lane : L::none();
    if (spans != nullptr)
        *spans = L::none();
    return every_lane;
}

// The cosine and sine of the step's angle t degrees (0 <= t <= 360), each
// within sincos_error of the exact path's (see the lemma).
template <class L>
void bounded_sincos(typename L::value t, typename L::value* c, typename L::value* s)
{
    constexpr double pio2_high = 0x1.921fb544p+0;  // 33 bits
    constexpr double pio2_low = 0x1.0b4611a626331p-34;
    const auto r = L::mul(t, L::all(radians_per_degree));
    const auto q = L::toward_zero(L::add(L::mul(r, L::all(0.63661977236758134)), L::all(0.5)));
    const auto y = L::sub(L::sub(r, L::mul(q, L::all(pio2_high))), L::mul(q, L::all(pio2_low)));
    const auto z = L::mul(y, y);
    auto ps = L::all(-1.0 / 1307674368000.0);
    ps = L::add(L::mul(ps, z), L::all(1.0 / 6227020800.0));
    ps = L::add(L::mul(ps, z), L::all(-1.0 / 39916800.0));
    ps = L::add(L::mul(ps, z), L::all(1.0 / 362880.0));
    ps = L::add(L::mul(ps, z), L::all(-1.0 / 5040.0));
    ps = L::add(L::mul(ps, z), L::all(1.0 / 120.0));
    ps = L::add(L::mul(ps, z), L::all(-1.0 / 6.0));
    const auto sine = L::add(y, L::mul(L::mul(y, z), ps));
    auto pc = L::all(1.0 / 20922789888000.0);
    pc = L::add(L::mul(pc, z), L::all(-1.0 / 87178291200.0));
    pc = L::add(L::mul(pc, z), L::all(1.0 / 479001600.0));
    pc = L::add(L::mul(pc, z), L::all(-1.0 / 3628800.0));
    pc = L::add(L::mul(pc, z), L::all(1.0 / 40320.0));
    pc = L::add(L::mul(pc, z), L::all(-1.0 / 720.0));
    pc = L::add(L::mul(pc, z), L::all(1.0 / 24.0));
    const auto cosine = L::add(L::sub(L::all(1.0), L::mul(z, L::all(0.5))), L::mul(L::mul(z, z), pc));
    // r = q pi/2 + y, q from 0 to 4.
    const auto odd = L::either(L::equal(q, L::all(1.0)), L::equal(q, L::all(3.0)));
    const auto cos_negative = L::either(L::equal(q, L::all(1.0)), L::equal(q, L::all(2.0)));
    const auto sin_negative = L::either(L::equal(q, L::all(2.0)), L::equal(q, L::all(3.0)));
    *c = L::negate_where(cos_negative, L::pick(odd, sine, cosine));
    *s = L::negate_where(sin_negative, L::pick(odd, cosine, sine));
}

// In the lanes of open (X certainly found, the outcome not known), the
// steps that certainly plot one of the two or four pixels from (cx, cy) on
// (step_near), each coordinate known in the range or spanning two
// (decided_pixel); the outcome of the others is left as it is. Returns
// whether every lane of open is near.
template <class L>
bool store_near(typename L::mask open, typename L::mask column_known, typename L::mask cx_in,
                typename L::mask cx_spans, typename L::mask row_known, typename L::mask cy_in,
                typename L::mask cy_spans, typename L::value cx, typename L::value cy, int8_t* outcome,
                int16_t* column, int16_t* row)
{
    const auto near = L::both(open, L::both(L::either(L::both(column_known, cx_in), cx_spans),
                                            L::either(L::both(row_known, cy_in), cy_spans)));
    int8_t at[L::width] = {}, wide[L::width] = {}, high[L::width] = {};
    int16_t columns[L::width] = {}, rows[L::width] = {}, unused_columns[L::width], unused_rows[L::width];
    L::store_outcome(open, near, cx, cy, at, columns, rows);
    L::store_outcome(near, cx_spans, cx, cy, wide, unused_columns, unused_rows);
    L::store_outcome(near, cy_spans, cx, cy, high, unused_columns, unused_rows);
    bool every = true;
    for (int lane = 0; lane < L::width; ++lane) {
        every = every && at[lane] != step_plots_nothing;
        if (at[lane] != step_plots_pixel)
            continue;
        outcome[lane] = static_cast<int8_t>(step_near | (wide[lane] == step_plots_pixel ? step_near_column : 0) |
                                            (high[lane] == step_plots_pixel ? step_near_row : 0));
        column[lane] = columns[lane];
        row[lane] = rows[lane];
    }
    return every;
}

// Where no lane's pixel is known and every lane is near (X lingering
// about a pixel edge, the common case of such a sweep), the outcomes as
// store_near writes them, stored whole: the lowest pixels, and the code
// step_near + step_near_column + step_near_row through the same store.
// Returns whether it stored them.
template <class L>
bool store_all_near(typename L::mask pixel_known, typename L::mask column_known, typename L::mask cx_in,
                    typename L::mask cx_spans, typename L::mask row_known, typename L::mask cy_in,
                    typename L::mask cy_spans, typename L::value cx, typename L::value cy, int8_t* outcome,
                    int16_t* column, int16_t* row)
{
    const auto near = L::both(L::either(L::both(column_known, cx_in), cx_spans),
                              L::either(L::both(row_known, cy_in), cy_spans));
    if (!L::every(L::but_not(near, pixel_known)))
        return false;
    const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
    const auto code = L::add(L::add(L::all(step_near), L::keep(cx_spans, L::all(step_near_column))),
                             L::keep(cy_spans, L::all(step_near_row)));
    int8_t unused[L::width];
    int16_t codes[L::width] = {}, also[L::width];
    L::store_outcome(every_lane, every_lane, cx, cy, outcome, column, row);
    L::store_outcome(every_lane, every_lane, code, code, unused, codes, also);
    for (int lane = 0; lane < L::width; ++lane)
        outcome[lane] = static_cast<int8_t>(codes[lane]);
    return true;
}

// The steps at the angles t[0..L::width) about the pivot F.
template <class L>
void decide_lanes(const point_table& P, world_point F, const sweep_shape& shape, const double* t,
                  int8_t* outcome, int16_t* column, int16_t* row)
{
    const known<L> p1x = exact<L>(P[1].x), p1y = exact<L>(P[1].y);
    const known<L> p2x = exact<L>(P[2].x), p2y = exact<L>(P[2].y);
    const known<L> p3x = exact<L>(P[3].x), p3y = exact<L>(P[3].y);
    const known<L> p4x = exact<L>(P[4].x), p4y = exact<L>(P[4].y);
    const known<L> p5x = exact<L>(P[5].x), p5y = exact<L>(P[5].y);
    const known<L> fx = exact<L>(F.x), fy = exact<L>(F.y);

    // M = (cos * 2 + F.x, sin * 2 + F.y), stored.
    typename L::value c, s;
    bounded_sincos<L>(L::load(t), &c, &s);
    const bounded<L> two_cos = {L::mul(c, L::all(2.0)), L::all(2 * sincos_error)};
    const bounded<L> two_sin = {L::mul(s, L::all(2.0)), L::all(2 * sincos_error)};
    const bounded<L> mx = stored(add(two_cos, fx)), my = stored(add(two_sin, fy));

    const crossing<L> G = intersect<L>(p1x, p1y, p3x, p3y, fx, fy, mx, my);
    const crossing<L> H = intersect<L>(fx, fy, mx, my, p3x, p3y, p5x, p5y);
    const crossing<L> X = intersect<L>(p2x, p2y, G.x, G.y, p4x, p4y, H.x, H.y);

    const known<L> fifty = exact<L>(50.0);
    const bounded<L> column_value = add(mul(X.x, fifty), exact<L>(320.0));
    const bounded<L> row_value = sub(exact<L>(200.0), mul(X.y, fifty));
    typename L::value cx, cy;
    typename L::mask cx_in, cy_in;
    // A row fixed by the points only at steps whose X takes y from line P2G.
    const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
    const auto row_holds = shape.row_on_line_a ? surely_at_least(sub(G.x, p2x), 1e-8) : every_lane;
    const auto pixel_known = L::both(
        pixel_coordinate(column_value, shape.fixed_column, shape.column, shape.column_exists, &cx, &cx_in),
        pixel_coordinate(row_value, shape.fixed_row, shape.row, shape.row_exists, &cy, &cy_in, row_holds));

    const auto x_known = L::either(X.missing, L::both(X.found, pixel_known));
    const auto h_known = L::either(H.missing, L::both(H.found, x_known));
    const auto outcome_known = L::either(G.missing, L::both(G.found, h_known));
    const auto found = L::both(L::both(G.found, H.found), X.found);
    const auto plots = L::both(L::both(found, pixel_known), L::both(cx_in, cy_in));
    L::store_outcome(outcome_known, plots, cx, cy, outcome, column, row);
    if (!shape.report_near || L::every(outcome_known))
        return;
    // The same coordinates again, with the spans (kept off the common path).
    typename L::mask cx_spans, cy_spans;
    const auto column_known = pixel_coordinate(column_value, shape.fixed_column, shape.column, shape.column_exists,
                                               &cx, &cx_in, &cx_spans);
    const auto row_known = pixel_coordinate(row_value, shape.fixed_row, shape.row, shape.row_exists, &cy, &cy_in,
                                            row_holds, &cy_spans);
    store_near<L>(L::but_not(found, outcome_known), column_known, cx_in, cx_spans, row_known, cy_in, cy_spans, cx,
                  cy, outcome, column, row);
}

// A block of steps decided with one bound per node for the whole block,
// lane by lane: each lane's bound covers every step that the lane holds in
// the block. First the steps' values, in the same operations as above (so
// the same doubles), recording for each sum and difference the largest
// magnitude (and for den and the x extents the smallest), once for a node
// that holds the same doubles at every step (a fixed line, y3 - y1) or in
// two intersections (H's line a is G's line b); then the bounds of
// decide_lanes evaluated once on those magnitudes (a product's magnitude
// is at most the product of its operands', a reciprocal's is that of its
// divisor's smallest magnitude, M's follows from |cos|, |sin| <= 1 + 2^-48:
// turning_point); then each step's pixel against the block's bound, the
// rounding of the column's and row's last sum from the step's own value, as
// decide_lanes adds it. Every bound formula above is non-decreasing in each
// magnitude and bound it reads, and rounding to nearest is monotonic, so
// each node's block bound is at least the bound decide_lanes computes at that
// node for any step of the block, and the lemma holds for it. A known
// operand is carried with a zero bound, which computes what its own forms
// compute. The block is taken this way only where every step's three
// intersections are certain, each with den certainly in [1e-8, 2^1000) and
// the x extent of line a certainly at least 1e-7 (so the length test passes
// and y comes from line a); every step of a block that is not, and every
// group of steps whose pixel is not certain against the block's bound, goes
// to decide_lanes. A NaN in a step's values leaves the recorded magnitudes
// as they were (larger and smaller keep them), and reaches the step's pixel
// value, which is then not decided; an infinity makes the bounds infinite.

// Groups of L::width steps in a block: 128 steps with four lanes (a block
// wider than that gains little and loosens the bound).
constexpr int block_groups = 32;
constexpr int most_block_groups = 64;
// What intersect_values does not record at each step: the extents of line a
// or b (the same at every step, or recorded by another intersection, which
// shares the line), y3 - y1 (the same at every step).
enum : int { a_known = 1, b_known = 2, k_known = 4, b_shared = 8 };

template <class L>
struct reach {
    typename L::value dxa, dya, dxb, dyb, dxa_low, dxb_low;
    typename L::value den, den_low, part, num;
    // For y, from the line the block takes it from: x minus its first
    // point's x, y.
    typename L::value from, y, k;
};

template <class L>
void raise(typename L::value* high, typename L::value x)
{
    *high = L::larger(L::magnitude(x), *high);
}

template <class L>
void lower(typename L::value* low, typename L::value x)
{
    *low = L::smaller(L::magnitude(x), *low);
}

template <class L>
void start(reach<L>* r)
{
    const auto zero = L::all(0.0), top = L::all(__builtin_inf());
    *r = {zero, zero, zero, zero, top, top, zero, top, zero, zero, zero, zero, zero};
}

// The values of intersect for lines through a known and a second point
// each, y from line a, or from line b where from_b. What `known` names is
// not recorded here (fixed_reach, or the intersection sharing the line);
// with b_shared, line b's smallest x extent is recorded even where y does
// not come from it, for the intersection whose line a it is.
template <class L, int known = 0>
void intersect_values(typename L::value x1, typename L::value y1, typename L::value x2,
                      typename L::value y2, typename L::value x3, typename L::value y3,
                      typename L::value x4, typename L::value y4, bool from_b, reach<L>* r,
                      typename L::value* x, typename L::value* y)
{
    const auto dxa = L::sub(x2, x1), dya = L::sub(y2, y1);
    const auto dxb = L::sub(x4, x3), dyb = L::sub(y4, y3);
    if (!(known & a_known)) {
        raise<L>(&r->dxa, dxa);
        lower<L>(&r->dxa_low, dxa);
        raise<L>(&r->dya, dya);
    }
    if (!(known & b_known)) {
        raise<L>(&r->dxb, dxb);
        if (from_b || (known & b_shared))
            lower<L>(&r->dxb_low, dxb);
        raise<L>(&r->dyb, dyb);
    }
    const auto den = L::sub(L::mul(dya, dxb), L::mul(dyb, dxa));
    raise<L>(&r->den, den);
    lower<L>(&r->den_low, den);
    const auto k = L::sub(y3, y1);
    if (!(known & k_known))
        raise<L>(&r->k, k);
    const auto part = L::sub(L::mul(L::mul(k, dxb), dxa), L::mul(L::mul(dxa, x3), dyb));
    raise<L>(&r->part, part);
    const auto num = L::add(part, L::mul(L::mul(dxb, x1), dya));
    raise<L>(&r->num, num);
    *x = L::mul(num, L::div(L::all(1.0), den));
    const auto inv_extent = L::div(L::all(1.0), from_b ? dxb : dxa);
    const auto from = L::sub(*x, from_b ? x3 : x1);
    raise<L>(&r->from, from);
    *y = L::add(L::mul(L::mul(from_b ? dyb : dya, inv_extent), from), from_b ? y3 : y1);
    raise<L>(&r->y, *y);
}

// The magnitudes of a line the same at every step (line a where fixed is
// a_known, else line b), and of y3 - y1.
template <class L>
void fixed_reach(int fixed, typename L::value x1, typename L::value y1, typename L::value x2,
                 typename L::value y2, typename L::value x3, typename L::value y3, typename L::value x4,
                 typename L::value y4, reach<L>* r)
{
    if (fixed == a_known) {
        r->dxa = L::magnitude(L::sub(x2, x1));
        r->dxa_low = r->dxa;
        r->dya = L::magnitude(L::sub(y2, y1));
    } else {
        r->dxb = L::magnitude(L::sub(x4, x3));
        r->dxb_low = r->dxb;
        r->dyb = L::magnitude(L::sub(y4, y3));
    }
    r->k = L::magnitude(L::sub(y3, y1));
}

// A sum or difference whose magnitude is at most m.
template <class L>
bounded<L> summed(typename L::value m, bounded<L> a, bounded<L> b)
{
    return {m, plus_relative<L>(L::add(a.e, b.e), m)};
}

// a times the reciprocal of b, low the smallest magnitude of b. The
// reciprocal's largest magnitude is that of low: |fl(1 / b)| = fl(1 / |b|),
// and rounding is monotonic, so it does not grow with |b|.
template <class L>
bounded<L> divided(bounded<L> a, bounded<L> b, typename L::value low)
{
    const auto inv = L::div(L::all(1.0), low);
    const auto v = L::mul(a.v, inv);
    auto p = L::mul_add(v, b.e, a.e);
    p = L::mul(p, L::mul(inv, L::all(2.0)));
    const auto safe = L::at_most(L::add(b.e, b.e), low);
    p = L::pick(safe, p, L::all(__builtin_inf()));
    return {v, rounding<L>(p, v)};
}

template <class L>
bounded<L> held(typename L::value v)
{
    return {L::magnitude(v), L::all(0.0)};
}

// The bounds of intersect over the block, and whether the block's steps
// certainly all take its main path, with y from line a, or from line b
// where from_b (line a certainly shorter than 1e-8 in x at every step).
// Also, in *none, whether no step finds the intersection (den certainly
// below 1e-8 at every step), and in *branch, whether every step takes y
// from that line, so that x and y are bounded at every step that finds it.
template <class L>
typename L::mask intersect_bounds(bounded<L> x1, bounded<L> y1, bounded<L> x2, bounded<L> y2,
                                  bounded<L> x3, bounded<L> y3, bounded<L> x4, bounded<L> y4,
                                  bool from_b, const reach<L>& r, bounded<L>* x, bounded<L>* y,
                                  typename L::mask* none, typename L::mask* branch)
{
    const bounded<L> dxa = summed(r.dxa, x2, x1), dya = summed(r.dya, y2, y1);
    const bounded<L> dxb = summed(r.dxb, x4, x3), dyb = summed(r.dyb, y4, y3);
    const bounded<L> den = stored(summed(r.den, mul(dya, dxb), mul(dyb, dxa)));
    const bounded<L> k = summed(r.k, y3, y1);
    const bounded<L> part = summed(r.part, mul(mul(k, dxb), dxa), mul(mul(dxa, x3), dyb));
    const bounded<L> num = summed(r.num, part, mul(mul(dxb, x1), dya));
    *x = divided(num, den, r.den_low);
    const bounded<L> den_low = {r.den_low, den.e}, dxa_low = {r.dxa_low, dxa.e};
    const auto found = L::both(surely_at_least(den_low, 1e-8), surely_below(den, 0x1p1000));
    *none = surely_below(den, 1e-8);
    if (from_b) {
        // Line a unusable, line b long enough for the length test and for y.
        const bounded<L> from = summed(r.from, *x, x3);
        *y = stored(summed(r.y, mul(divided(dyb, dxb, r.dxb_low), from), y3));
        const bounded<L> dxb_low = {r.dxb_low, dxb.e};
        *branch = L::both(surely_below(dxa, 1e-8), surely_at_least(dxb_low, 1e-8));
        return L::both(found, L::both(surely_below(dxa, 1e-8), surely_at_least(dxb_low, 1e-7)));
    }
    const bounded<L> from = summed(r.from, *x, x1);
    *y = stored(summed(r.y, mul(divided(dya, dxa, r.dxa_low), from), y1));
    *branch = surely_at_least(dxa_low, 1e-8);
    return L::both(found, surely_at_least(dxa_low, 1e-7));
}

// The bounds of the pixel's column x * 50 + 320 and row 200 - y * 50 over the
// block, from the bounds of X, but for the rounding of the sum itself,
// which each step adds for its own value (pixel_error).
template <class L>
void pixel_bounds(bounded<L> x, bounded<L> y, typename L::value* column_e, typename L::value* row_e)
{
    const bounded<L> fifty = held<L>(L::all(50.0));
    *column_e = mul(x, fifty).e;
    *row_e = mul(y, fifty).e;
}

// The bound of a step's column or row of value v: e from pixel_bounds, and
// the sum's rounding, as add and sub above.
template <class L>
bounded<L> pixel_error(typename L::value v, typename L::value e)
{
    return {v, plus_relative<L>(e, v)};
}

// A coordinate of M = 2 (cos, sin) + F, f F's, for every step: the
// cosine and the sine are within 20 u of the exact path's, which are within
// 2 u of the true ones, so their magnitude is at most 1 + 2^-48, and |M| at
// most fl(2 + 2^-46 + |f|) (rounding is monotonic).
template <class L>
bounded<L> turning_point(typename L::value f)
{
    const bounded<L> twice = {L::all(2.0), L::all(2 * sincos_error)};
    const auto high = L::add(L::all(2 + 0x1p-46), L::magnitude(f));
    return stored(summed(high, twice, held<L>(f)));
}

// The steps at the angles t[0 .. groups * L::width), groups <= most_block_groups.
template <class L>
void decide_block(const point_table& P, world_point F, const sweep_shape& shape, const step_directions* directions,
                  const double* t, int groups, int8_t* outcome, int16_t* column, int16_t* row)
{
    typedef typename L::value V;
    const V p1x = L::all(P[1].x), p1y = L::all(P[1].y), p2x = L::all(P[2].x), p2y = L::all(P[2].y);
    const V p3x = L::all(P[3].x), p3y = L::all(P[3].y), p4x = L::all(P[4].x), p4y = L::all(P[4].y);
    const V p5x = L::all(P[5].x), p5y = L::all(P[5].y), fx = L::all(F.x), fy = L::all(F.y);
    reach<L> g, h, x;
    start(&g);
    start(&h);
    start(&x);
    // Line P1P3 of G and line P3P5 of H are the same at every step, and so
    // are the y3 - y1 of G, H and X; H's line a, FM, is G's line b.
    fixed_reach<L>(a_known, p1x, p1y, p3x, p3y, fx, fy, fx, fy, &g);
    fixed_reach<L>(b_known, fx, fy, fx, fy, p3x, p3y, p5x, p5y, &h);
    x.k = L::magnitude(L::sub(p4y, p2y));
    V column_value[most_block_groups], row_value[most_block_groups];
    for (int i = 0; i < groups; ++i) {
        V c, s;
        if (directions != nullptr && directions->known) {
            c = L::load(directions->cosines + i * L::width);
            s = L::load(directions->sines + i * L::width);
        } else {
            bounded_sincos<L>(L::load(t + i * L::width), &c, &s);
            if (directions != nullptr) {
                std::memcpy(directions->cosines + i * L::width, &c, sizeof c);
                std::memcpy(directions->sines + i * L::width, &s, sizeof s);
            }
        }
        const V mx = L::add(L::mul(c, L::all(2.0)), fx), my = L::add(L::mul(s, L::all(2.0)), fy);
        V gx, gy, hx, hy, xx, xy;
        intersect_values<L, a_known | k_known | b_shared>(p1x, p1y, p3x, p3y, fx, fy, mx, my,
                                                          shape.g_from_line_b, &g, &gx, &gy);
        intersect_values<L, a_known | b_known | k_known>(fx, fy, mx, my, p3x, p3y, p5x, p5y, false, &h, &hx,
                                                         &hy);
        intersect_values<L, k_known>(p2x, p2y, gx, gy, p4x, p4y, hx, hy, shape.x_from_line_b, &x, &xx, &xy);
        column_value[i] = L::add(L::mul(xx, L::all(50.0)), L::all(320.0));
        row_value[i] = L::sub(L::all(200.0), L::mul(xy, L::all(50.0)));
    }
    h.dxa = g.dxb;
    h.dya = g.dyb;
    h.dxa_low = g.dxb_low;

    const bounded<L> q1x = held<L>(p1x), q1y = held<L>(p1y), q2x = held<L>(p2x), q2y = held<L>(p2y);
    const bounded<L> q3x = held<L>(p3x), q3y = held<L>(p3y), q4x = held<L>(p4x), q4y = held<L>(p4y);
    const bounded<L> q5x = held<L>(p5x), q5y = held<L>(p5y), qfx = held<L>(fx), qfy = held<L>(fy);
    const bounded<L> mx = turning_point<L>(fx), my = turning_point<L>(fy);
    bounded<L> gx, gy, hx, hy, xx, xy;
    typename L::mask g_none, g_branch, h_none, h_branch, x_none, x_branch;
    auto regular = intersect_bounds<L>(q1x, q1y, q3x, q3y, qfx, qfy, mx, my, shape.g_from_line_b, g, &gx, &gy,
                                       &g_none, &g_branch);
    regular = L::both(regular, intersect_bounds<L>(qfx, qfy, mx, my, q3x, q3y, q5x, q5y, false, h, &hx, &hy,
                                                   &h_none, &h_branch));
    regular = L::both(regular, intersect_bounds<L>(q2x, q2y, gx, gy, q4x, q4y, hx, hy, shape.x_from_line_b, x,
                                                   &xx, &xy, &x_none, &x_branch));
    // No step of the block finds G, or H, or (G and H bounded wherever found) X:
    // none plots (two points on one spot, a line through the pivot).
    const auto nothing = L::either(g_none, L::both(g_branch, L::either(h_none, L::both(h_branch, x_none))));
    if (L::every(nothing)) {
        for (int i = 0; i < groups; ++i)
            L::store_outcome(nothing, L::none(), L::all(0.0), L::all(0.0), outcome + i * L::width,
                             column + i * L::width, row + i * L::width);
        return;
    }
    V column_e, row_e;
    pixel_bounds<L>(xx, xy, &column_e, &row_e);

    for (int i = 0; i < groups; ++i) {
        const int first = i * L::width;
        if (L::every(regular)) {
            V cx, cy;
            typename L::mask cx_in, cy_in;
            const auto pixel_known =
                L::both(pixel_coordinate(pixel_error<L>(column_value[i], column_e), shape.fixed_column,
                                         shape.column, shape.column_exists, &cx, &cx_in),
                        pixel_coordinate(pixel_error<L>(row_value[i], row_e), shape.fixed_row, shape.row,
                                         shape.row_exists, &cy, &cy_in));
            if (L::every(pixel_known)) {
                L::store_outcome(pixel_known, L::both(cx_in, cy_in), cx, cy, outcome + first,
                                 column + first, row + first);
                continue;
            }
            // Every step found X: the rest near, or decided lane by lane.
            if (shape.report_near) {
                typename L::mask cx_spans, cy_spans;
                const auto column_known =
                    pixel_coordinate(pixel_error<L>(column_value[i], column_e), shape.fixed_column, shape.column,
                                     shape.column_exists, &cx, &cx_in, &cx_spans);
                const auto row_known = pixel_coordinate(pixel_error<L>(row_value[i], row_e), shape.fixed_row,
                                                        shape.row, shape.row_exists, &cy, &cy_in, &cy_spans);
                if (store_all_near<L>(pixel_known, column_known, cx_in, cx_spans, row_known, cy_in, cy_spans, cx,
                                      cy, outcome + first, column + first, row + first))
                    continue;
                L::store_outcome(pixel_known, L::both(cx_in, cy_in), cx, cy, outcome + first, column + first,
                                 row + first);
                if (store_near<L>(L::but_not(regular, pixel_known), column_known, cx_in, cx_spans, row_known,
                                  cy_in, cy_spans, cx, cy, outcome + first, column + first, row + first))
                    continue;
            }
        }
        decide_lanes<L>(P, F, shape, t + first, outcome + first, column + first, row + first);
    }
}
