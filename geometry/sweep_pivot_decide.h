// The steps of a sweep whose pivot F is P1 (sweep_pivot.h), written once
// over a lane type L as sweep_decide.h, with two more operations:
// L::exact_product(a, b, &e) returns fl(a b) with a b - fl(a b) exactly in
// e, and L::binade(v) is 2^floor(log2 |v|) for a normal v, 0 for 0 and the
// subnormals.
//
// Lemma. With u64 = 2^-64 (the extended format's rounding), the exact path
// computes, for the step's cosine c and sine s (the exact path's own, read
// from its cache):
//  1. M.x = round53(round64(2c + F.x)). With two_sum, 2c + F.x = m + e
//     exactly, m = round53(2c + F.x) and |e| <= ulp(m) / 2. round64 of it
//     lies in [m - h, m + h] (h the half spacing on e's side, a 64-bit
//     value), so round53 gives m except where round64 lands on a midpoint
//     m +- h with m odd; m odd means m is no power of two, h = ulp(m) / 2,
//     and that landing needs h (1 - 2^-11) <= |e| < h (|e| = h is a tie of
//     the sum itself, which round64 keeps and round53 sends to m, the even
//     one). So |e| < ulp(m) / 2 (1 - 2^-10) or |e| = ulp(m) / 2 makes M.x =
//     m certain. Likewise M.y.
//  2. den = round53(den64), den64 = round64(round64(dya dxb64) -
//     round64(dyb64 dxa)), dxa, dya the fixed extended P3 - P1 (two doubles
//     each, exact), dxb64 = round64(M.x - F.x), dyb64 likewise. The code
//     forms D0 = dya (M.x - F.x) - (M.y - F.y) dxa as d + d_low, the
//     differences exact by two_sum, the products by exact_product, the
//     dropped and rounded small terms below 2^-100 size, size = |p| + |q|
//     the products' magnitudes. The x87's three roundings and its operands'
//     move den64 by at most 3.01 u64 size from D0: within radius = 3.06 u64
//     size. den is d where |d_low| + radius is below the half spacing of d
//     toward zero (ulp(d) / 4 at a power of two, else ulp(d) / 2). Or,
//     where dxa and dya are doubles, M.x - F.x and M.y - F.y too, the sums
//     forming d_low exact and the products (as p + pe) and D0 (as d +
//     d_low) of at most 64 bits, each of den64's operations is exact: den64
//     = D0, and den = round53(D0) = d, ties to even alike.
//  3. G.x: F = P1, so y3 - y1 is a zero and x3 = x1: num64 = round64(C64 -
//     B64), C64 = x1 dxb64 dya and B64 = x1 dxa dyb64 each with three
//     roundings, so |num64 - x1 D0| <= 4.01 u64 |x1| size. The quotient q =
//     num64 / den has |q| = |x1| (1 + d_low / den) within 4.01 u64 |x1| size
//     / |den|, and round64(q) within u64 |q| more. So T = |round64(q)| -
//     |x1| times |den| is within 4.01 u64 |x1| size + 1.0001 u64 |x1| |den|
//     of |x1| d_low sign(den), which w = fl(|x1| d_low) sign(den) holds
//     within 2^-53 |w|; the code's radius (4.125 and 1.004 for 4.01 and 1.0001,
//     2^-51 for 2^-53) covers it. Where [w - radius, w + radius] lies
//     strictly between two of the rounding cells' edges times |den| (the
//     edges: |x1|'s two neighbours' and its own midpoints, relative to |x1|,
//     exact doubles; fl(edge |den|) > fl(w + ...) implies the same of the
//     exact values, rounding being monotonic), T / |den| lies in that cell
//     and round53(round64(q)) is its double, with x1's sign. G.y, from line
//     P1P3 (usable: the pass checked |P3.x - P1.x| >= 1e-7, so the length
//     test passes as well), is then the pass's value for that choice,
//     computed once by intersect_lines' own expression.
//     Where P1P3's extents have at most 11 bits, |x1| is a power of two and
//     den64's operations are all exact (item 2), C64, B64 and num64 are
//     exact as well (x1 scales, the products have at most 64 bits, and
//     C64 - B64 = x1 D0 has 64 where D0 has): q = |x1| + w / |den| exactly,
//     so the radius drops num's error, and at a midpoint beside |x1| round64
//     keeps q and round53 picks |x1|.
//  4. H and X in the bounds of sweep_decide.h, with M and G exact (known).
//     X's column from its bound; X's row, where X's y comes from line P2G,
//     is a non-decreasing or non-increasing function of the double X.x
//     alone (each rounding is monotonic): the pass found the intervals of
//     X.x of one row about X.x = P2.x and on either side, and the row is
//     that of the interval holding X.x's whole bound (strict comparisons,
//     as the lemma's guards). Elsewhere the row from X.y's bound.
// The bounds' own doubles round to nearest, a few roundings of 2^-53 each,
// within the radii's spare factors (at least 1.003) and the guards'
// enlargement 1 + 2^-20. Any NaN fails every guard.
#pragma once

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pivot.h"

// a + b = *s + *e exactly.
template <class L>
void pivot_two_sum(typename L::value a, typename L::value b, typename L::value* s, typename L::value* e)
{
    *s = L::add(a, b);
    const auto bb = L::sub(*s, a);
    *e = L::add(L::sub(a, L::sub(*s, bb)), L::sub(b, bb));
}

// a - b = *s + *e exactly.
template <class L>
void pivot_two_difference(typename L::value a, typename L::value b, typename L::value* s, typename L::value* e)
{
    *s = L::sub(a, b);
    const auto bb = L::sub(*s, a);
    *e = L::sub(L::sub(a, L::sub(*s, bb)), L::add(b, bb));
}

// Where v + e (|e| at most half v's unit in the last place) has at most
// 64 significant bits: e is a multiple of 2^-63 binade(v).
// Rounded to that grid by adding and taking off 1.5 2^52 times its spacing.
template <class L>
typename L::mask in_64_bits(typename L::value v, typename L::value e)
{
    const auto b = L::binade(v);
    const auto c = L::mul(b, L::all(0x1.8p-11));
    return L::both(L::equal(L::sub(L::add(e, c), c), e),
                   L::either(L::greater(b, L::all(0.0)), L::equal(e, L::all(0.0))));
}

// Where v + e rounded to 64 bits and then to 53 is certainly v (item 1):
// |e| < h (1 - 2^-10), or a tie |e| = h (v + e has 54 bits, round64 keeps
// it, and v is the even one), h = ulp(v) / 2 = binade(v) 2^-53.
template <class L>
typename L::mask single_rounding(typename L::value v, typename L::value e)
{
    const auto h = L::mul(L::binade(v), L::all(0x1p-53));
    const auto m = L::magnitude(e);
    return L::either(L::either(L::less(m, L::mul(h, L::all(1 - 0x1p-10))), L::equal(m, h)),
                     L::equal(e, L::all(0.0)));
}

// Step by step: M, and G where its choice is certain.
template <class L>
struct pivot_point {
    typename L::value mx, my, gx, gy;
    typename L::mask certain;  // M and den
    typename L::mask missing;  // and |den| < 1e-8: no G
    typename L::mask cell[3];  // G's choice, where certain
};

template <class L>
pivot_point<L> pivot_choice(const pivot_shape& ps, world_point F, const double* cosines, const double* sines)
{
    typedef typename L::value V;
    pivot_point<L> g;
    const V fx = L::all(F.x), fy = L::all(F.y);
    V mx_e, my_e;
    pivot_two_sum<L>(L::mul(L::load(cosines), L::all(2.0)), fx, &g.mx, &mx_e);
    pivot_two_sum<L>(L::mul(L::load(sines), L::all(2.0)), fy, &g.my, &my_e);
    const auto m_certain = L::both(single_rounding<L>(g.mx, mx_e), single_rounding<L>(g.my, my_e));

    // D0 = dya (M.x - F.x) - (M.y - F.y) dxa as den + den_low.
    V bx, bx_e, by, by_e;
    pivot_two_difference<L>(g.mx, fx, &bx, &bx_e);
    pivot_two_difference<L>(g.my, fy, &by, &by_e);
    const V dya = L::all(ps.dya_high), dxa = L::all(ps.dxa_high);
    V pe, qe;
    const V p = L::exact_product(dya, bx, &pe);
    const V q = L::exact_product(dxa, by, &qe);
    const V p_small = L::add(L::mul(dya, bx_e), L::mul(L::all(ps.dya_low), bx));
    const V q_small = L::add(L::mul(dxa, by_e), L::mul(L::all(ps.dxa_low), by));
    V d, d_e, r1, r1_e, r2, r2_e;
    pivot_two_difference<L>(p, q, &d, &d_e);
    pivot_two_difference<L>(pe, qe, &r1, &r1_e);
    pivot_two_sum<L>(d_e, r1, &r2, &r2_e);
    const V rest = L::add(r2, L::add(r2_e, L::add(r1_e, L::sub(p_small, q_small))));
    V den, den_low;
    pivot_two_sum<L>(d, rest, &den, &den_low);
    const V size = L::add(L::magnitude(p), L::magnitude(q));
    const V radius = L::add(L::mul(size, L::all(0x1.88p-63)), L::all(0x1p-1000));
    const V b = L::binade(den);
    const V half = L::mul(b, L::pick(L::equal(L::magnitude(den), b), L::all(0x1p-54), L::all(0x1p-53)));
    auto den_certain = L::less(L::add(L::magnitude(den_low), radius), half);
    auto exact_den = L::none();
    // Needed where den's rounding is not certain, and for the ties of item 3.
    const bool exact_ties = ps.short_extents && ps.x1_power_of_two;
    if (ps.dxa_low == 0 && ps.dya_low == 0 && (exact_ties || !L::every(den_certain))) {
        // Every operation of den64 exact: D0 = den + den_low exactly, in 64
        // bits (the products are, whatever M, where dxa and dya have at most
        // 11 significant bits).
        const V zero = L::all(0.0);
        exact_den = L::both(
            L::both(L::both(L::equal(bx_e, zero), L::equal(by_e, zero)), L::both(L::equal(r1_e, zero), L::equal(r2_e, zero))),
            in_64_bits<L>(den, den_low));
        if (!ps.short_extents)
            exact_den = L::both(exact_den, L::both(in_64_bits<L>(p, pe), in_64_bits<L>(q, qe)));
        den_certain = L::either(den_certain, exact_den);
    }
    g.certain = L::both(m_certain, den_certain);
    g.missing = L::less(L::magnitude(den), L::all(1e-8));

    // G.x's rounding cell (item 3), its comparisons multiplied by |den|.
    const double x1 = ps.x1 < 0 ? -ps.x1 : ps.x1;
    const V scale = L::magnitude(den);
    const V w = L::negate_where(L::less(den, L::all(0.0)), L::mul(L::all(x1), den_low));
    // num's error; none where num64 is exact (the ties' case below).
    V num_error = L::mul(size, L::all(0x1.08p-62));
    if (exact_ties)
        num_error = L::pick(exact_den, L::all(0.0), num_error);
    const V w_radius = L::add(L::mul(L::magnitude(w), L::all(0x1p-51)),
                              L::mul(L::all(x1), L::add(num_error, L::mul(scale, L::all(0x1.01p-64)))));
    const V w_low = L::sub(w, L::mul(w_radius, L::all(enlarged)));
    const V w_high = L::add(w, L::mul(w_radius, L::all(enlarged)));
    for (int k = 0; k < 3; ++k)
        g.cell[k] = L::both(L::less(L::mul(L::all(ps.edge[k]), scale), w_low),
                            L::less(w_high, L::mul(L::all(ps.edge[k + 1]), scale)));
    if (exact_ties) {
        // num64 = x1 D0 exactly too, so q = x1 D0 / den exactly: where it is
        // the midpoint beside |x1| (w = edge |den|, both exact), round53 picks
        // |x1|, the even one.
        const auto tie = L::either(L::equal(w, L::mul(L::all(ps.edge[1]), scale)),
                                   L::equal(w, L::mul(L::all(ps.edge[2]), scale)));
        g.cell[1] = L::either(g.cell[1], L::both(exact_den, tie));
    }
    g.gx = L::pick(g.cell[0], L::all(ps.gx[0]), L::pick(g.cell[2], L::all(ps.gx[2]), L::all(ps.gx[1])));
    g.gy = L::pick(g.cell[0], L::all(ps.gy[0]), L::pick(g.cell[2], L::all(ps.gy[2]), L::all(ps.gy[1])));
    return g;
}

// The row from X.x's interval [x_low, x_high], for the choices whose X takes
// y from P2G: where it is inside one of the choice's intervals.
template <class L>
void interval_row(const pivot_shape& ps, const pivot_point<L>& g, typename L::value x_low, typename L::value x_high,
                  typename L::value* cy, typename L::mask* cy_in, typename L::mask* known)
{
    // The choices' cells are disjoint: where every lane has one choice,
    // the others' intervals hold no lane.
    int first = 0, last = 3;
    for (int k = 0; k < 3; ++k) {
        if (L::every(g.cell[k])) {
            first = k;
            last = k + 1;
        }
    }
    for (int k = first; k < last; ++k) {
        if (!ps.row_from_line_a[k])
            continue;
        for (const pivot_rows& r : ps.rows[k]) {
            if (!(r.low <= r.high))
                continue;  // no such interval
            const auto inside =
                L::both(g.cell[k], L::both(L::less(L::all(r.low), x_low), L::less(x_high, L::all(r.high))));
            *cy = L::pick(inside, L::all(r.row), *cy);
            *cy_in = r.exists ? L::either(*cy_in, inside) : L::but_not(*cy_in, inside);
            *known = L::either(*known, inside);
        }
    }
}

// The outcome from G's and the pixel's.
template <class L>
void store_pivot_outcome(const pivot_point<L>& g, typename L::mask later_known, typename L::mask later_plots,
                         typename L::value cx, typename L::value cy, int8_t* outcome, int16_t* column, int16_t* row)
{
    const auto found = L::either(g.cell[0], L::either(g.cell[1], g.cell[2]));
    const auto known = L::both(g.certain, L::either(g.missing, L::both(found, later_known)));
    const auto plots = L::both(L::but_not(L::both(g.certain, found), g.missing), later_plots);
    L::store_outcome(known, plots, cx, cy, outcome, column, row);
}

template <class L>
void decide_pivot_lanes(const point_table& P, world_point F, const pivot_shape& ps, const double* cosines,
                        const double* sines, int8_t* outcome, int16_t* column, int16_t* row)
{
    const pivot_point<L> g = pivot_choice<L>(ps, F, cosines, sines);
    const known<L> p2x = exact<L>(P[2].x), p2y = exact<L>(P[2].y), p3x = exact<L>(P[3].x), p3y = exact<L>(P[3].y);
    const known<L> p4x = exact<L>(P[4].x), p4y = exact<L>(P[4].y), p5x = exact<L>(P[5].x), p5y = exact<L>(P[5].y);
    const known<L> fx = exact<L>(F.x), fy = exact<L>(F.y), mx = {g.mx}, my = {g.my}, gx = {g.gx}, gy = {g.gy};
    const crossing<L> H = intersect<L>(fx, fy, mx, my, p3x, p3y, p5x, p5y);
    const crossing<L> X = intersect<L>(p2x, p2y, gx, gy, p4x, p4y, H.x, H.y);

    const known<L> fifty = exact<L>(50.0);
    typename L::value cx, cy;
    typename L::mask cx_in, cy_in;
    const auto column_known = decided_pixel(add(mul(X.x, fifty), exact<L>(320.0)), &cx, &cx_in);
    auto row_known = decided_pixel(sub(exact<L>(200.0), mul(X.y, fifty)), &cy, &cy_in);
    const auto e = widened(X.x);
    interval_row<L>(ps, g, L::sub(X.x.v, e), L::add(X.x.v, e), &cy, &cy_in, &row_known);
    const auto pixel_known = L::both(column_known, row_known);

    const auto x_known = L::either(X.missing, L::both(X.found, pixel_known));
    const auto h_known = L::either(H.missing, L::both(H.found, x_known));
    const auto plots = L::both(L::both(H.found, X.found), L::both(pixel_known, L::both(cx_in, cy_in)));
    store_pivot_outcome<L>(g, h_known, plots, cx, cy, outcome, column, row);
}

// The steps of groups of L::width (groups <= most_block_groups) with one
// bound per node for the block, as decide_block: H's and X's values
// recorded, with M and G exact (their magnitudes recorded, no error); the
// groups whose block bound does not decide go to decide_pivot_lanes.
template <class L>
void decide_pivot_block(const point_table& P, world_point F, const pivot_shape& ps, const double* cosines,
                        const double* sines, int groups, int8_t* outcome, int16_t* column, int16_t* row)
{
    typedef typename L::value V;
    const V p2x = L::all(P[2].x), p2y = L::all(P[2].y), p3x = L::all(P[3].x), p3y = L::all(P[3].y);
    const V p4x = L::all(P[4].x), p4y = L::all(P[4].y), p5x = L::all(P[5].x), p5y = L::all(P[5].y);
    const V fx = L::all(F.x), fy = L::all(F.y);
    reach<L> h, x;
    start(&h);
    start(&x);
    // H's line b, P3P5, and its y3 - y1 are the same at every step, and so is X's y3 - y1.
    fixed_reach<L>(b_known, fx, fy, fx, fy, p3x, p3y, p5x, p5y, &h);
    x.k = L::magnitude(L::sub(p4y, p2y));
    V m_x = L::all(0.0), m_y = L::all(0.0), g_x = L::all(0.0), g_y = L::all(0.0);
    pivot_point<L> g[most_block_groups];
    V x_value[most_block_groups], column_value[most_block_groups];
    // G's choices first, then H's and X's values: fewer values live at once.
    for (int i = 0; i < groups; ++i)
        g[i] = pivot_choice<L>(ps, F, cosines + i * L::width, sines + i * L::width);
    for (int i = 0; i < groups; ++i) {
        raise<L>(&m_x, g[i].mx);
        raise<L>(&m_y, g[i].my);
        raise<L>(&g_x, g[i].gx);
        raise<L>(&g_y, g[i].gy);
        V hx, hy, xy;
        intersect_values<L, b_known | k_known>(fx, fy, g[i].mx, g[i].my, p3x, p3y, p5x, p5y, false, &h, &hx, &hy);
        intersect_values<L, k_known>(p2x, p2y, g[i].gx, g[i].gy, p4x, p4y, hx, hy, false, &x, &x_value[i], &xy);
        column_value[i] = L::add(L::mul(x_value[i], L::all(50.0)), L::all(320.0));
    }
    const bounded<L> q2x = held<L>(p2x), q2y = held<L>(p2y), q3x = held<L>(p3x), q3y = held<L>(p3y);
    const bounded<L> q4x = held<L>(p4x), q4y = held<L>(p4y), q5x = held<L>(p5x), q5y = held<L>(p5y);
    const bounded<L> qfx = held<L>(fx), qfy = held<L>(fy), qmx = held<L>(m_x), qmy = held<L>(m_y);
    const bounded<L> qgx = held<L>(g_x), qgy = held<L>(g_y);
    bounded<L> hx, hy, xx, xy;
    typename L::mask h_none, h_branch, x_none, x_branch;
    auto regular = intersect_bounds<L>(qfx, qfy, qmx, qmy, q3x, q3y, q5x, q5y, false, h, &hx, &hy, &h_none, &h_branch);
    regular = L::both(regular, intersect_bounds<L>(q2x, q2y, qgx, qgy, q4x, q4y, hx, hy, false, x, &xx, &xy, &x_none,
                                                   &x_branch));
    V column_e, row_e;
    pixel_bounds<L>(xx, xy, &column_e, &row_e);
    const V x_e = widened(xx);
    for (int i = 0; i < groups; ++i) {
        const int first = i * L::width;
        if (L::every(regular)) {
            V cx, cy = L::all(0.0);
            typename L::mask cx_in, cy_in = L::none(), row_known = L::none();
            const auto column_known = decided_pixel(pixel_error<L>(column_value[i], column_e), &cx, &cx_in);
            interval_row<L>(ps, g[i], L::sub(x_value[i], x_e), L::add(x_value[i], x_e), &cy, &cy_in, &row_known);
            const auto pixel_known = L::both(column_known, row_known);
            const auto found = L::either(g[i].cell[0], L::either(g[i].cell[1], g[i].cell[2]));
            // Every lane whose G is certain and found has its pixel (a lane
            // whose G is not certain stays undecided on either path).
            const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
            const auto g_known = L::both(g[i].certain, L::either(g[i].missing, found));
            if (L::every(L::either(L::but_not(every_lane, g_known), L::either(g[i].missing, pixel_known)))) {
                store_pivot_outcome<L>(g[i], pixel_known, L::both(pixel_known, L::both(cx_in, cy_in)), cx, cy,
                                       outcome + first, column + first, row + first);
                continue;
            }
        }
        decide_pivot_lanes<L>(P, F, ps, cosines + first, sines + first, outcome + first, column + first, row + first);
    }
}
