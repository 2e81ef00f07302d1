// The steps the bounds leave undecided, replayed: each of the exact path's
// stored doubles found in double-double arithmetic, written once over a
// lane type L with exact_product and binade (sweep_pivot_decide.h).
//
// Lemma. u = 2^-64, the extended format's rounding. A value rounds to the
// double v where it lies strictly within the half spacings about v:
// ulp(v) / 2 on either side, ulp(v) / 4 toward zero where |v| is a power
// of two (replay_rounds). With the step's cosine c and sine s exact (the
// exact path's own), and a1 = (x1, y1) ... b2 = (x4, y4) doubles known
// exactly, each a zero or between 2^-200 and 2^200 in magnitude (so no
// product of three differences underflows or overflows, and every error
// term is exact):
//  1. M is certain as in sweep_pivot_decide.h, item 1.
//  2. The differences A = x2 - x1, B = y2 - y1, C = x4 - x3, D = y4 - y3,
//     E = y3 - y1 are exact as two doubles (two_difference). The x87 forms
//     each rounded once to 64 bits, within u of it.
//  3. den. D0 = B C - D A is formed as d + d_low within 2^-96 size, size =
//     |B C| + |D A|. den64 = round64(round64(B64 C64) - round64(D64 A64))
//     has three roundings of its own and two of each product's operands,
//     so |den64 - D0| <= 4.0003 u size; the code's radius is 4.25 u size.
//     den = round53(den64) is d where d_low +- radius rounds to d. Or,
//     where A, B, C, D are doubles, the products and D0 of at most 64 bits
//     and d + d_low formed without error, every rounding of den64 is exact:
//     den64 = D0, and den = d, two_sum's rounding to nearest, ties to even
//     (D0 a tie is common, B C - D A of 54 bits).
//  4. The length test: the square root of round53 of (A64^2 + C64^2)
//     (within 5.01 u of A^2 + C^2) is at least 1e-8 where A.h^2 + C.h^2 >=
//     2e-16, below it where that is below 5e-17; elsewhere undecided.
//  5. num = ((E C) A - (A x3) D) + (C x1) B, each term T_i formed as two
//     doubles within 2^-96 |T_i| (for G and H as dx nx + dy ny, the fixed
//     line's factors found once, the same real value). The x87's terms
//     have five, four and four roundings, its sums two more: |num64 - num|
//     <= 7.0004 u S, S = |T1| + |T2| + |T3|. Q = num / den is formed as q1
//     + q2 within 2^-100 |Q| (q1 within 2^-51 of it relative, so num.h -
//     q1 den is exact); q64 = round64(num64 / den) is within 7.001 u S /
//     |den| + 1.0001 u |Q| of Q; the code's radius is 7.375 u S / |den| +
//     1.25 u |Q|. out.x = round53(q64) is Q's double where Q +- radius
//     rounds to it. Where S = 0 every term has a zero factor: num64 and x
//     are zeros.
//  5b. A pivot on the fixed line at x = 0 (F.x = 0): num is a zero for
//     every turning line, and so is num64 where the fixed line's extents
//     and E are doubles (dx = M.x is one): each 64-bit difference is exact.
//     For H (A, B = dx, dy; C, D, E, x3 fixed): x1 = 0 makes T3 a zero; E
//     C = x3 D with E C of at most 64 bits and dx x3 of at most 64 makes
//     T1 = round64(E C dx) and T2 = round64((dx x3) D) one rounding of one
//     value, so T1 - T2 is a zero. For G (C, D = dx, dy; A, B, E, x1
//     fixed): x3 = 0 makes T2 a zero; E A = -x1 B with dx E and dx x1 of
//     at most 64 bits makes T1 = round64((E dx) A) and T3 = round64((dx
//     x1) B) opposite roundings, so T1 + T3 is a zero. (A fixed line on x
//     = 0 has S = 0 already.) Then x is a zero.
//  5c. Where the radius leaves den or x uncertain, each of the x87's
//     roundings is followed (replay_x_followed): every operand a 64-bit
//     value known as h + l, each product (replay_product64, within 2^-102
//     of the exact one relative), sum (replay_sum64: the exact sum's four
//     parts by two_sums, the two smallest left out and bounded) and
//     quotient (replay_quotient: within 2^-101 relative, the code's
//     2^-100) rounded to 64 bits by replay_round64, certain where the value
//     and its error lie strictly inside one rounding cell (or the error is
//     nothing: then ties to even). Where all are certain, den and x are
//     known: fl(h + l), round53 of the 64-bit value.
//  6. y from line a where |round53(A64)| >= 1e-8: that holds where |A.h| >=
//     1e-8 (1 + 2^-49), fails where |A.h| <= 1e-8 (1 - 2^-49) (A64 within u
//     of A, round53 moves it by at most an ulp). Y = B (X - x1) / A + y1
//     with the stored X; the x87's slope has three roundings, X - x1 one,
//     the product one, so with P = B (X - x1) / A, |y64 - Y| <= 5.001 u |P|
//     + 1.0001 u |Y|; the code's radius 5.125 u |P| + 1.125 u |Y| (P and Y
//     formed within 2^-98 of theirs). out.y = round53(y64) is Y's double as
//     in item 5. Where X = x1 the product is a zero and y is y1. Where B /
//     A is a double (A, B doubles, the remainder a zero), X - x1 and the
//     product of at most 64 bits and Y of at most 64 formed without error,
//     every rounding is exact and y is Y's rounding to nearest (a tie is
//     common: a slope of 1). Likewise from line b with C, D, x3, y3, where
//     line a fails the test and line b passes it; 0 where both fail.
//  6b. Where the radius leaves y uncertain (Y near a rounding edge: a y on
//     a pixel edge up to rounding, or a tie), y64's roundings are followed
//     one by one as in item 5c: A64 and B64, the slope (a quotient of
//     64-bit values is never a tie of 65 bits), X - x1 (exact), the
//     product, the sum with y1; y = fl(h + l), y64's rounding to nearest,
//     ties to even.
//  7. The pixel of X. The column is trunc(round64(50 X.x + 320)), 50 X.x
//     exact in 64 bits: v = 50 X.x + 320 is formed exactly as two doubles.
//     Where v is an integer, that is the column; else trunc(v) where v's
//     distance to the integers exceeds 1.25 u |v| (round64 moves v by at
//     most u |v|, and cannot land on an integer from farther). Where the
//     roundings are followed, round64(v) itself where certain (v as s + w
//     + we by two_sums, s + w +- |we| inside one rounding cell,
//     replay_round64), and its truncation is the column. The distance up
//     is taken as -f where v = k + f lies just below k: 1 + f may round to
//     1. The row likewise from 200 - 50 y with the stored y where it is
//     certain (item 6), else from Y's interval: round53(y64) within 2^-52
//     |y64| of y64, so 200 - 50 round53(y64) is within 50 (radius + 2^-52
//     (|Y| + radius)) of W = 200 - 50 Y, and its round64 within 1.25 u |W|
//     more; where that interval holds no integer, the row is trunc(W).
//     screen_map drops a point whose coordinate is 32769 or more in
//     magnitude: certain for |v| >= 32800, and a point is certain only with
//     |v| < 32700.
// Every comparison is strict and fails on NaN; the radii take 2^-1000 more;
// G and H outside the range above leave X uncertain.
#pragma once

#include <cstring>

#include "geometry/sweep_pivot_decide.h"
#include "geometry/sweep_replay.h"

// A value as two doubles, h + l, not necessarily normalised.
template <class L>
struct replay_dd {
    typename L::value h, l;
};

template <class L>
replay_dd<L> replay_difference(typename L::value a, typename L::value b)
{
    replay_dd<L> r;
    pivot_two_difference<L>(a, b, &r.h, &r.l);
    return r;
}

template <class L>
replay_dd<L> replay_normal(replay_dd<L> a)
{
    replay_dd<L> r;
    pivot_two_sum<L>(a.h, a.l, &r.h, &r.l);
    return r;
}

// a b, the product of the high parts exact, the low parts' cross terms
// added (their product dropped).
template <class L>
replay_dd<L> replay_product(replay_dd<L> a, replay_dd<L> b)
{
    replay_dd<L> r;
    r.h = L::exact_product(a.h, b.h, &r.l);
    r.l = L::add(r.l, L::add(L::mul(a.h, b.l), L::mul(a.l, b.h)));
    return r;
}

template <class L>
replay_dd<L> replay_scaled(replay_dd<L> a, typename L::value b)
{
    replay_dd<L> r;
    r.h = L::exact_product(a.h, b, &r.l);
    r.l = L::add(r.l, L::mul(a.l, b));
    return r;
}

// a / b, normalised: q1 from the reciprocal (within 2^-51, so a.h - q1 b.h
// is exact), q2 from the remainder.
template <class L>
replay_dd<L> replay_quotient(replay_dd<L> a, replay_dd<L> b)
{
    const auto inverse = L::div(L::all(1.0), b.h);
    const auto q1 = L::mul(a.h, inverse);
    typename L::value e;
    const auto p = L::exact_product(q1, b.h, &e);
    const auto r = L::sub(L::add(L::sub(L::sub(a.h, p), e), a.l), L::mul(q1, b.l));
    return replay_normal<L>({q1, L::mul(r, inverse)});
}

// Where v (normalised) within radius rounds to v.h: v.l - radius and v.l +
// radius strictly inside the half spacings on either side, the one toward
// zero halved where |v.h| is a power of two.
template <class L>
typename L::mask replay_rounds(replay_dd<L> v, typename L::value radius)
{
    const auto b = L::binade(v.h);
    const auto away = L::mul(b, L::all(0x1p-53));
    const auto toward = L::pick(L::equal(L::magnitude(v.h), b), L::mul(b, L::all(0x1p-54)), away);
    const auto outward = L::negate_where(L::less(v.h, L::all(0.0)), v.l);
    return L::both(L::less(L::add(outward, radius), away), L::less(L::sub(radius, outward), toward));
}

// round64 of v (normalised, within eps of the exact value): the 64-bit
// value as h + l, and *certain where it is that of the exact value: v +-
// eps strictly inside the result's rounding cell, or eps = 0 (a tie then
// goes to even, as the x87 does: h is a multiple of twice the grid, so
// l / grid carries the parity). The grid is binade(h) 2^-63, half that
// where v lies below |h|, a power of two.
template <class L>
replay_dd<L> replay_round64(replay_dd<L> v, typename L::value eps, typename L::mask* certain)
{
    typedef typename L::value V;
    const V b = L::binade(v.h);
    const auto negative = L::less(v.h, L::all(0.0));
    const V out = L::negate_where(negative, v.l);  // l away from zero
    const auto power = L::equal(L::magnitude(v.h), b);
    const V grid = L::mul(b, L::pick(L::both(power, L::less(out, L::all(0.0))), L::all(0x1p-64), L::all(0x1p-63)));
    const V c = L::mul(grid, L::all(0x1.8p52));
    const V l = L::sub(L::add(v.l, c), c);
    // The cell about the result: half the grid on either side, but at the
    // power of two itself a quarter of the upper grid toward zero and half
    // of it away.
    const V rounded_out = L::negate_where(negative, l);
    const auto at_power = L::both(power, L::equal(rounded_out, L::all(0.0)));
    const V half = L::mul(grid, L::all(0.5));
    const V up = L::pick(at_power, L::mul(b, L::all(0x1p-64)), half);
    const V down = L::pick(at_power, L::mul(b, L::all(0x1p-65)), half);
    const auto inside = L::both(L::less(L::sub(L::add(out, eps), rounded_out), up),
                                L::less(L::sub(rounded_out, L::sub(out, eps)), down));
    *certain = L::either(L::equal(eps, L::all(0.0)), inside);
    return {v.h, l};
}

// a b for 64-bit values a and b (normalised h + l, |l| <= 2^-53 |h|),
// normalised, within *eps of the exact product: a.h b.h exact as p + e
// (|e| <= 2^-53 |p|), a.h b.l and a.l b.h rounded (c1, c2, each within
// 2^-53 |p| (1 + 2^-52) and rounded by at most 2^-106 |p|), their two
// additions rounded by at most 2^-105 |p| and 1.5 2^-105 |p|, and a.l b.l
// left out (below 2^-106 |p|): within 2^-103 |p| in all, the code's
// 2^-102.
template <class L>
replay_dd<L> replay_product64(replay_dd<L> a, replay_dd<L> b, typename L::value* eps)
{
    typedef typename L::value V;
    V e;
    const V p = L::exact_product(a.h, b.h, &e);
    const V small = L::add(L::add(e, L::mul(a.h, b.l)), L::mul(a.l, b.h));
    *eps = L::mul(L::magnitude(p), L::all(0x1p-102));
    return replay_normal<L>({p, small});
}

// a + b for 64-bit values, normalised, within *eps of the exact sum (the
// four parts' two_sums, the two smallest left out).
template <class L>
replay_dd<L> replay_sum64(replay_dd<L> a, replay_dd<L> b, typename L::value* eps)
{
    typedef typename L::value V;
    V s, e, t, te, u, ue;
    pivot_two_sum<L>(a.h, b.h, &s, &e);
    pivot_two_sum<L>(a.l, b.l, &t, &te);
    pivot_two_sum<L>(e, t, &u, &ue);
    *eps = L::mul(L::add(L::magnitude(ue), L::magnitude(te)), L::all(1 + 0x1p-50));
    return replay_normal<L>({s, u});
}

// replay_round64 of v within eps, *certain cleared where it is not certain.
template <class L>
replay_dd<L> replay_round_into(replay_dd<L> v, typename L::value eps, typename L::mask* certain)
{
    typename L::mask here;
    const replay_dd<L> r = replay_round64<L>(v, eps, &here);
    *certain = L::both(*certain, here);
    return r;
}

// round64(a b), round64(a + b), round64(a / b) and round64(a) of 64-bit
// values, each certain where *certain stays set.
template <class L>
replay_dd<L> replay_times64(replay_dd<L> a, replay_dd<L> b, typename L::mask* certain)
{
    typename L::value eps;
    const replay_dd<L> p = replay_product64<L>(a, b, &eps);
    return replay_round_into<L>(p, eps, certain);
}

template <class L>
replay_dd<L> replay_plus64(replay_dd<L> a, replay_dd<L> b, typename L::mask* certain)
{
    typename L::value eps;
    const replay_dd<L> p = replay_sum64<L>(a, b, &eps);
    return replay_round_into<L>(p, eps, certain);
}

template <class L>
replay_dd<L> replay_over64(replay_dd<L> a, replay_dd<L> b, typename L::mask* certain)
{
    const replay_dd<L> q = replay_quotient<L>(a, b);
    return replay_round_into<L>(q, L::mul(L::magnitude(q.h), L::all(0x1p-100)), certain);
}

template <class L>
replay_dd<L> replay_exact64(replay_dd<L> a, typename L::mask* certain)
{
    return replay_round_into<L>(a, L::all(0.0), certain);
}

template <class L>
replay_dd<L> replay_negated(replay_dd<L> a)
{
    return {L::negate_where(L::equal(a.h, a.h), a.h), L::negate_where(L::equal(a.h, a.h), a.l)};
}

// den and out.x of intersect_lines with each rounding followed (item 5c),
// from the exact differences A ... E and x1, x3: *certain where all are.
template <class L>
void replay_x_followed(replay_dd<L> A, replay_dd<L> B, replay_dd<L> C, replay_dd<L> D, replay_dd<L> E,
                       typename L::value x1, typename L::value x3, typename L::value* den,
                       typename L::value* x, typename L::mask* certain)
{
    const auto zero = L::all(0.0);
    *certain = L::equal(zero, zero);
    const replay_dd<L> a = replay_exact64<L>(A, certain), b = replay_exact64<L>(B, certain);
    const replay_dd<L> c = replay_exact64<L>(C, certain), d = replay_exact64<L>(D, certain);
    const replay_dd<L> e = replay_exact64<L>(E, certain);
    const replay_dd<L> den64 =
        replay_plus64<L>(replay_times64<L>(b, c, certain), replay_negated<L>(replay_times64<L>(d, a, certain)), certain);
    *den = L::add(den64.h, den64.l);
    const replay_dd<L> t1 = replay_times64<L>(replay_times64<L>(e, c, certain), a, certain);
    const replay_dd<L> t2 = replay_times64<L>(replay_times64<L>(a, {x3, zero}, certain), d, certain);
    const replay_dd<L> t3 = replay_times64<L>(replay_times64<L>(c, {x1, zero}, certain), b, certain);
    const replay_dd<L> num64 = replay_plus64<L>(replay_plus64<L>(t1, replay_negated<L>(t2), certain), t3, certain);
    const replay_dd<L> q = replay_over64<L>(num64, {*den, zero}, certain);
    *x = L::add(q.h, q.l);
}

// An intersection as intersect_lines stores it.
template <class L>
struct replay_crossing {
    typename L::value x, y;
    typename L::mask missing;  // certainly none
    typename L::mask found;    // certainly one, x certain
    typename L::mask y_known;  // and y certain
    replay_dd<L> y_value;    // y's value, for the pixel where y is not certain
    typename L::value y_radius;
};

// y from the line through (x0, y0) with extents dx, dy at the stored x.
template <class L, bool follow>
void replay_y(replay_dd<L> dx, replay_dd<L> dy, typename L::value x0, typename L::value y0,
              typename L::value x, replay_crossing<L>* out)
{
    typedef typename L::value V;
    const replay_dd<L> run = replay_difference<L>(x, x0);
    const replay_dd<L> p = replay_quotient<L>(replay_product<L>(dy, run), dx);
    V s, se;
    pivot_two_sum<L>(p.h, y0, &s, &se);
    out->y_value = replay_normal<L>({s, L::add(se, p.l)});
    out->y_radius = L::add(L::add(L::mul(L::magnitude(p.h), L::all(0x1.48p-62)),
                                  L::mul(L::magnitude(out->y_value.h), L::all(0x1.2p-64))),
                           L::all(0x1p-1000));
    // x = x0: the x87's product is a zero, y is y0 (its zero's sign aside).
    const auto at_x0 = L::equal(run.h, L::all(0.0));
    out->y_known = L::either(at_x0, replay_rounds<L>(out->y_value, out->y_radius));
    out->y = L::pick(at_x0, y0, out->y_value.h);
    if (L::every(out->y_known))
        return;
    // Where the slope is a double (the extents doubles, the remainder 0),
    // x - x0 a double, the product and y of at most 64 bits, formed exactly,
    // every rounding of y64 is exact and y is y64's rounding to nearest, ties
    // to even (a tie is common: a slope of 1 and x - x0 of 54 bits).
    const V zero = L::all(0.0);
    const V slope_h = L::div(dy.h, dx.h);
    V e, pe, se2, r, r_e;
    const V back = L::exact_product(slope_h, dx.h, &e);
    const V ph = L::exact_product(slope_h, run.h, &pe);
    V s2;
    pivot_two_sum<L>(ph, y0, &s2, &se2);
    pivot_two_sum<L>(se2, pe, &r, &r_e);
    const replay_dd<L> y = replay_normal<L>({s2, r});
    const auto exact = L::both(
        L::both(L::both(L::equal(dx.l, zero), L::equal(dy.l, zero)),
                L::both(L::equal(run.l, zero), L::equal(L::sub(L::sub(dy.h, back), e), zero))),
        L::both(L::equal(r_e, zero), L::both(in_64_bits<L>(ph, pe), in_64_bits<L>(y.h, y.l))));
    out->y = L::pick(L::but_not(exact, out->y_known), y.h, out->y);
    out->y_known = L::either(out->y_known, exact);
    if (!follow || L::every(out->y_known))
        return;
    // Elsewhere each of y64's roundings followed (item 6b).
    auto followed = L::equal(y0, y0);
    const replay_dd<L> slope =
        replay_over64<L>(replay_exact64<L>(dy, &followed), replay_exact64<L>(dx, &followed), &followed);
    const replay_dd<L> product = replay_times64<L>(slope, replay_exact64<L>(run, &followed), &followed);
    const replay_dd<L> y64 = replay_plus64<L>(product, {y0, L::all(0.0)}, &followed);
    out->y = L::pick(L::but_not(followed, out->y_known), L::add(y64.h, y64.l), out->y);
    out->y_known = L::either(out->y_known, followed);
}

// den = round53(den64) (item 3) from its products bc = B C and da = D A;
// doubles: where A, B, C and D are doubles. *certain where it is.
template <class L>
replay_dd<L> replay_den(replay_dd<L> bc, replay_dd<L> da, typename L::mask doubles, typename L::mask* certain)
{
    typedef typename L::value V;
    V d, d_e;
    pivot_two_difference<L>(bc.h, da.h, &d, &d_e);
    const replay_dd<L> den = replay_normal<L>({d, L::add(d_e, L::sub(bc.l, da.l))});
    const V size = L::add(L::magnitude(bc.h), L::magnitude(da.h));
    *certain = replay_rounds<L>(den, L::add(L::mul(size, L::all(0x1.1p-62)), L::all(0x1p-1000)));
    if (!L::every(*certain)) {
        // Where the differences are doubles, the products and D0 of at most
        // 64 bits and D0 formed exactly, den64 = D0, and den its rounding to
        // nearest, ties to even, as two_sum rounds (a tie of D0 itself is
        // common: B C - D A of 54 bits).
        const V zero = L::all(0.0);
        V r1, r1_e, r2, r2_e;
        pivot_two_difference<L>(bc.l, da.l, &r1, &r1_e);
        pivot_two_sum<L>(d_e, r1, &r2, &r2_e);
        const auto exact = L::both(L::both(doubles, L::both(L::equal(r1_e, zero), L::equal(r2_e, zero))),
                                   L::both(L::both(in_64_bits<L>(bc.h, bc.l), in_64_bits<L>(da.h, da.l)),
                                           in_64_bits<L>(den.h, den.l)));
        *certain = L::either(*certain, exact);
    }
    return den;
}

// The rest of intersect_lines from den and num (terms: S of item 5): the
// length test, x, and y from line a (extents A, B from (x1, y1)) or line b.
template <class L, bool follow>
void replay_finish(replay_dd<L> den, typename L::mask den_certain, replay_dd<L> num, typename L::value terms,
                   replay_dd<L> A, replay_dd<L> B, typename L::value x1, typename L::value y1, replay_dd<L> C,
                   replay_dd<L> D, typename L::value x3, typename L::value y3, replay_dd<L> E,
                   replay_crossing<L>* out)
{
    typedef typename L::value V;
    const auto den_small = L::less(L::magnitude(den.h), L::all(1e-8));
    // The length test (item 4).
    const V length = L::add(L::mul(A.h, A.h), L::mul(C.h, C.h));
    const auto length_short = L::less(length, L::all(5e-17));
    const auto length_long = L::at_most(L::all(2e-16), length);
    out->missing = L::either(L::both(den_certain, den_small), length_short);

    // x (item 5).
    const replay_dd<L> q = replay_quotient<L>(num, {den.h, L::all(0.0)});
    const V q_radius = L::add(L::add(L::mul(L::div(terms, L::magnitude(den.h)), L::all(0x1.d8p-62)),
                                     L::mul(L::magnitude(q.h), L::all(0x1.4p-64))),
                              L::all(0x1p-1000));
    out->x = q.h;
    // Every term a zero (a zero factor, exact: no product underflows in the
    // replay's range), or num64 one (item 5b, num = 0 as well): x is a zero.
    const auto zero = L::equal(terms, L::all(0.0));
    out->found = L::both(L::both(den_certain, L::but_not(length_long, den_small)),
                         L::either(zero, replay_rounds<L>(q, q_radius)));
    // Elsewhere den's and x's roundings followed (item 5c).
    const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
    if (follow && !L::every(L::either(L::either(out->found, out->missing), L::but_not(every_lane, length_long)))) {
        typename L::mask followed;
        V den_f, x_f;
        replay_x_followed<L>(A, B, C, D, E, x1, x3, &den_f, &x_f, &followed);
        const auto small = L::less(L::magnitude(den_f), L::all(1e-8));
        out->missing = L::either(out->missing, L::both(followed, small));
        const auto now = L::but_not(L::both(L::both(followed, length_long), L::but_not(every_lane, small)), out->found);
        out->x = L::pick(now, x_f, out->x);
        out->found = L::either(out->found, now);
    }

    // y (item 6).
    const V low = L::all(1e-8 * (1 - 0x1p-49)), high = L::all(1e-8 * (1 + 0x1p-49));
    const V ax = L::magnitude(A.h), cx = L::magnitude(C.h);
    const auto from_a = L::at_most(high, ax);
    const auto from_b = L::both(L::at_most(ax, low), L::at_most(high, cx));
    const auto from_none = L::both(L::at_most(ax, low), L::at_most(cx, low));
    out->y = L::all(0.0);
    out->y_value = {out->y, out->y};
    out->y_radius = L::all(0.0);
    out->y_known = from_none;
    for (int line = 0; line < 2; ++line) {
        const auto here = line == 0 ? from_a : from_b;
        if (L::every(L::but_not(every_lane, here)))
            continue;
        replay_crossing<L> a;
        if (line == 0)
            replay_y<L, follow>(A, B, x1, y1, out->x, &a);
        else
            replay_y<L, follow>(C, D, x3, y3, out->x, &a);
        out->y = L::pick(here, a.y, out->y);
        out->y_value = {L::pick(here, a.y_value.h, out->y_value.h), L::pick(here, a.y_value.l, out->y_value.l)};
        out->y_radius = L::pick(here, a.y_radius, out->y_radius);
        out->y_known = L::either(out->y_known, L::both(here, a.y_known));
    }
    // Where neither branch is certain, no y is.
    out->found = L::both(out->found, L::either(from_none, L::either(from_a, from_b)));
}

template <class L>
typename L::mask replay_doubles(replay_dd<L> a, replay_dd<L> b, replay_dd<L> c, replay_dd<L> d)
{
    const auto zero = L::all(0.0);
    return L::both(L::both(L::equal(a.l, zero), L::equal(b.l, zero)), L::both(L::equal(c.l, zero), L::equal(d.l, zero)));
}

// intersect_lines(a1, a2, b1, b2) with every point known exactly.
template <class L, bool follow>
replay_crossing<L> replay_intersect(typename L::value x1, typename L::value y1, typename L::value x2,
                                    typename L::value y2, typename L::value x3, typename L::value y3,
                                    typename L::value x4, typename L::value y4)
{
    typedef typename L::value V;
    const replay_dd<L> A = replay_difference<L>(x2, x1), B = replay_difference<L>(y2, y1);
    const replay_dd<L> C = replay_difference<L>(x4, x3), D = replay_difference<L>(y4, y3);
    const replay_dd<L> E = replay_difference<L>(y3, y1);
    typename L::mask den_certain;
    const replay_dd<L> den =
        replay_den<L>(replay_product<L>(B, C), replay_product<L>(D, A), replay_doubles<L>(A, B, C, D), &den_certain);
    // num (item 5): ((E C) A - (A x3) D) + (C x1) B.
    const replay_dd<L> t1 = replay_product<L>(replay_product<L>(E, C), A);
    const replay_dd<L> t2 = replay_product<L>(replay_scaled<L>(A, x3), D);
    const replay_dd<L> t3 = replay_product<L>(replay_scaled<L>(C, x1), B);
    V n1, n1_e, n2, n2_e;
    pivot_two_difference<L>(t1.h, t2.h, &n1, &n1_e);
    pivot_two_sum<L>(n1, t3.h, &n2, &n2_e);
    const replay_dd<L> num =
        replay_normal<L>({n2, L::add(L::add(n1_e, n2_e), L::add(L::sub(t1.l, t2.l), t3.l))});
    const V terms = L::add(L::add(L::magnitude(t1.h), L::magnitude(t2.h)), L::magnitude(t3.h));
    replay_crossing<L> out;
    replay_finish<L, follow>(den, den_certain, num, terms, A, B, x1, y1, C, D, x3, y3, E, &out);
    return out;
}

template <class L, bool follow>
replay_crossing<L> replay_turning(const replay_line& k, replay_dd<L> dx, replay_dd<L> dy)
{
    typedef typename L::value V;
    const replay_dd<L> a = {L::all(k.ah), L::all(k.al)}, b = {L::all(k.bh), L::all(k.bl)};
    const auto doubles = L::both(k.doubles ? L::equal(L::all(0.0), L::all(0.0)) : L::none(),
                                 replay_doubles<L>(dx, dy, dx, dy));
    typename L::mask den_certain;
    // den = B C - D A: for G, P1P3 is line a (A, B = a, b; C, D = dx, dy);
    // for H the turning line is (A, B = dx, dy; C, D = a, b).
    const replay_dd<L> den = k.turning_first
                                 ? replay_den<L>(replay_product<L>(dy, a), replay_product<L>(b, dx), doubles, &den_certain)
                                 : replay_den<L>(replay_product<L>(b, dx), replay_product<L>(dy, a), doubles, &den_certain);
    const replay_dd<L> px = replay_product<L>(dx, {L::all(k.nxh), L::all(k.nxl)});
    const replay_dd<L> py = replay_product<L>(dy, {L::all(k.nyh), L::all(k.nyl)});
    V n, n_e;
    pivot_two_sum<L>(px.h, py.h, &n, &n_e);
    const replay_dd<L> num = replay_normal<L>({n, L::add(n_e, L::add(px.l, py.l))});
    V terms = L::add(L::mul(L::magnitude(dx.h), L::all(k.sx)), L::mul(L::magnitude(dy.h), L::all(k.sy)));
    if (k.zero_num) {
        // num64 a zero (item 5b): S = 0 tells replay_finish so.
        V e1, e2;
        const V p1 = L::exact_product(dx.h, L::all(k.f1), &e1), p2 = L::exact_product(dx.h, L::all(k.f2), &e2);
        terms = L::pick(L::both(in_64_bits<L>(p1, e1), in_64_bits<L>(p2, e2)), L::all(0.0), terms);
    }
    replay_crossing<L> out;
    const V x1 = L::all(k.x1), y1 = L::all(k.y1), x3 = L::all(k.x3), y3 = L::all(k.y3);
    const replay_dd<L> E = {L::all(k.eh), L::all(k.el)};
    if (k.turning_first)
        replay_finish<L, follow>(den, den_certain, num, terms, dx, dy, x1, y1, a, b, x3, y3, E, &out);
    else
        replay_finish<L, follow>(den, den_certain, num, terms, a, b, x1, y1, dx, dy, x3, y3, E, &out);
    return out;
}

// trunc(round64(v)) for v within radius of v.h + v.l (normalised), where
// certain (item 7): *pixel, and *inside where within 32700, *far where
// certainly dropped. exact: v is known without error (an integer is then
// the pixel); rounded: v.h + v.l is round64(v) itself.
template <class L>
typename L::mask replay_pixel(replay_dd<L> v, typename L::value radius, typename L::mask exact,
                              typename L::mask rounded, typename L::value* pixel, typename L::mask* inside)
{
    typedef typename L::value V;
    const auto negative = L::less(v.h, L::all(0.0));
    const V a = L::magnitude(v.h), al = L::negate_where(negative, v.l);
    V k = L::toward_zero(a);
    // v's distances to the integers about it, down and up; where v lies
    // just below k, the one up is -fraction itself (1 + fraction may round
    // to 1).
    V fraction = L::add(L::sub(a, k), al);
    const auto below = L::less(fraction, L::all(0.0));
    const V up = L::pick(below, L::sub(L::all(0.0), fraction), L::sub(L::all(1.0), fraction));
    k = L::pick(below, L::sub(k, L::all(1.0)), k);
    fraction = L::pick(below, L::add(fraction, L::all(1.0)), fraction);
    const V r = L::add(L::add(radius, L::keep(L::but_not(L::equal(a, a), rounded), L::mul(a, L::all(0x1.4p-64)))),
                       L::all(0x1p-1000));
    const auto integer = L::both(exact, L::both(L::equal(al, L::all(0.0)), L::equal(a, L::toward_zero(a))));
    const auto clear = L::both(L::less(r, fraction), L::less(r, up));
    *pixel = L::negate_where(negative, L::pick(integer, a, k));
    *inside = L::less(a, L::all(32700.0));
    const auto far = L::at_most(L::all(32800.0), a);
    return L::either(far, L::both(*inside, L::either(integer, clear)));
}

template <class L>
void replay_store(double* p, typename L::value v)
{
    std::memcpy(p, &v, sizeof v);
}

// Whether v is a zero or between 2^-200 and 2^200 in magnitude: then the
// products of three differences of such values neither underflow nor
// overflow, and their error terms are exact.
template <class L>
typename L::mask replay_ranged(typename L::value v)
{
    const auto m = L::magnitude(v);
    return L::both(L::less(m, L::all(0x1p200)), L::either(L::at_most(L::all(0x1p-200), m), L::equal(m, L::all(0.0))));
}

// The state of a crossing, stored as a double.
constexpr double replay_none = 0, replay_found = 1, replay_unsure = 2, replay_m_unsure = 3;

// M, G and H of the steps [0, n), n a multiple of L::width: their doubles
// and states (G's and H's of every step replay_m_unsure where M is not
// certain); with follow, where the radii leave them uncertain, each
// rounding followed (items 5c and 6b).
template <class L, bool follow>
void replay_turnings(const replay_line& g, const replay_line& h, world_point F, const double* cosines,
                     const double* sines, int n, double* mx, double* my, double* gx, double* gy, double* gs,
                     double* hx, double* hy, double* hs)
{
    typedef typename L::value V;
    const V fx = L::all(F.x), fy = L::all(F.y);
    for (int i = 0; i < n; i += L::width) {
        V x, y, x_e, y_e;
        pivot_two_sum<L>(L::mul(L::load(cosines + i), L::all(2.0)), fx, &x, &x_e);
        pivot_two_sum<L>(L::mul(L::load(sines + i), L::all(2.0)), fy, &y, &y_e);
        const auto m_certain = L::both(single_rounding<L>(x, x_e), single_rounding<L>(y, y_e));
        const replay_dd<L> dx = replay_difference<L>(x, fx), dy = replay_difference<L>(y, fy);
        const replay_crossing<L> G = replay_turning<L, follow>(g, dx, dy), H = replay_turning<L, follow>(h, dx, dy);
        const auto state = [&](const replay_crossing<L>& c) {
            return L::pick(m_certain,
                           L::pick(L::both(c.found, c.y_known), L::all(replay_found),
                                   L::pick(c.missing, L::all(replay_none), L::all(replay_unsure))),
                           L::all(replay_m_unsure));
        };
        replay_store<L>(mx + i, x);
        replay_store<L>(my + i, y);
        replay_store<L>(gx + i, G.x);
        replay_store<L>(gy + i, G.y);
        replay_store<L>(gs + i, state(G));
        replay_store<L>(hx + i, H.x);
        replay_store<L>(hy + i, H.y);
        replay_store<L>(hs + i, state(H));
    }
}

// round64(a + b + c) of doubles, a + b a two_sum: the 64-bit value as h +
// l, *certain where it is that of the exact sum (replay_round64).
template <class L>
replay_dd<L> replay_rounded_sum(typename L::value a, typename L::value b, typename L::value c,
                                typename L::mask* certain)
{
    typename L::value w, we;
    pivot_two_sum<L>(b, c, &w, &we);
    return replay_round64<L>(replay_normal<L>({a, w}), L::magnitude(we), certain);
}

// screen_map of a crossing whose x is certain (item 7): where certain,
// *inside where it gives a pixel, (*column, *row).
template <class L, bool follow>
typename L::mask replay_screen(const replay_crossing<L>& X, typename L::value* column, typename L::value* row,
                               typename L::mask* inside)
{
    typedef typename L::value V;
    const auto every_lane = L::equal(L::all(0.0), L::all(0.0));
    const auto no_lane = L::but_not(every_lane, every_lane);
    V e, s, se;
    typename L::mask column_in, row_in, rounded = no_lane;
    replay_dd<L> v, v64;
    // v = 50 X.x + 320 exactly (as s + se + e), and with follow its round64
    // where certain.
    v.h = L::exact_product(X.x, L::all(50.0), &e);
    pivot_two_sum<L>(v.h, L::all(320.0), &s, &se);
    if (follow)
        v64 = replay_rounded_sum<L>(s, se, e, &rounded);
    v = replay_normal<L>({s, L::add(se, e)});
    if (follow)
        v = {L::pick(rounded, v64.h, v.h), L::pick(rounded, v64.l, v.l)};
    const auto column_known = replay_pixel<L>(v, L::all(0.0), every_lane, rounded, column, &column_in);
    // The row from the stored y where it is certain, else from Y's interval.
    const auto interval = L::but_not(every_lane, X.y_known);
    const V y = L::pick(X.y_known, X.y, X.y_value.h);
    const V y_low = L::keep(interval, X.y_value.l);
    const V y_radius =
        L::keep(interval, L::add(X.y_radius, L::mul(L::add(L::magnitude(y), X.y_radius), L::all(0x1p-52))));
    v.h = L::exact_product(y, L::all(50.0), &e);
    pivot_two_difference<L>(L::all(200.0), v.h, &s, &se);
    const V tail = L::add(e, L::mul(y_low, L::all(50.0)));
    rounded = no_lane;
    if (follow) {
        v64 = replay_rounded_sum<L>(s, se, L::negate_where(every_lane, tail), &rounded);
        rounded = L::both(rounded, X.y_known);
    }
    v = replay_normal<L>({s, L::sub(se, tail)});
    if (follow)
        v = {L::pick(rounded, v64.h, v.h), L::pick(rounded, v64.l, v.l)};
    const auto row_known =
        replay_pixel<L>(v, L::mul(y_radius, L::all(50.0 * (1 + 0x1p-50))), X.y_known, rounded, row, &row_in);
    // screen_map drops the point where the column is far, else where the row is.
    *inside = L::both(L::both(column_known, row_known), L::both(column_in, row_in));
    return L::both(column_known, L::either(row_known, L::but_not(every_lane, column_in)));
}

// X of the steps [0, n) from G and H (states replay_none or replay_found
// only decide), and its pixel where certain (item 7); with follow as in
// replay_turnings.
template <class L, bool follow>
void replay_points(const point_table& P, const double* gx, const double* gy, const double* gs, const double* hx,
                   const double* hy, const double* hs, int n, int8_t* outcome, int16_t* column, int16_t* row)
{
    typedef typename L::value V;
    const V p2x = L::all(P[2].x), p2y = L::all(P[2].y), p4x = L::all(P[4].x), p4y = L::all(P[4].y);
    for (int i = 0; i < n; i += L::width) {
        const V g_state = L::load(gs + i), h_state = L::load(hs + i);
        const auto g_found = L::equal(g_state, L::all(replay_found)), h_found = L::equal(h_state, L::all(replay_found));
        const auto g_none = L::equal(g_state, L::all(replay_none)), h_none = L::equal(h_state, L::all(replay_none));
        const V g_x = L::load(gx + i), g_y = L::load(gy + i), h_x = L::load(hx + i), h_y = L::load(hy + i);
        const replay_crossing<L> X = replay_intersect<L, follow>(p2x, p2y, g_x, g_y, p4x, p4y, h_x, h_y);
        // G and H in the replay's range (replay_holds), as the points are.
        const auto ranged = L::both(L::both(replay_ranged<L>(g_x), replay_ranged<L>(g_y)),
                                    L::both(replay_ranged<L>(h_x), replay_ranged<L>(h_y)));

        V column_v, row_v;
        typename L::mask pixel_in;
        const auto pixel_known = replay_screen<L, follow>(X, &column_v, &row_v, &pixel_in);
        // Certain where a crossing is missing, or all are found and the pixel is.
        const auto x_known = L::both(ranged, L::either(X.missing, L::both(X.found, pixel_known)));
        const auto known = L::either(g_none, L::both(g_found, L::either(h_none, L::both(h_found, x_known))));
        const auto plots = L::both(L::both(g_found, h_found), L::both(X.found, pixel_in));
        L::store_outcome(known, plots, column_v, row_v, outcome + i, column + i, row + i);
    }
}
