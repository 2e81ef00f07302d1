// A block's magnitudes and bounds for twin_pair_lane (sweep_pair_lane.h),
// two vectors of four steps, as for one 128-bit vector. While the steps are
// evaluated each lane records in the first vector the larger magnitude
// (the smaller for the lower ends) over both vectors' steps, one vector
// after the other, so that a NaN in either leaves the other's recorded: half
// the values to store from step to step. The second vector keeps what
// start or fixed_reach put there. The bounds are then evaluated once, in a
// 128-bit vector, on the lane-wise larger of the two vectors' magnitudes and
// bounds (the smaller of the lower ends): every bound formula is
// non-decreasing in each magnitude and bound it reads (decide_block), so
// the result covers every step of either vector in that lane; it is held in
// both.
#pragma once

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pair_lane.h"

template <>
inline void raise<twin_pair_lane>(twin_pair_lane::value* high, twin_pair_lane::value x)
{
    typedef twin_pair_lane::P P;
    high->a = P::larger(P::magnitude(x.b), P::larger(P::magnitude(x.a), high->a));
}

template <>
inline void lower<twin_pair_lane>(twin_pair_lane::value* low, twin_pair_lane::value x)
{
    typedef twin_pair_lane::P P;
    low->a = P::smaller(P::magnitude(x.b), P::smaller(P::magnitude(x.a), low->a));
}

namespace {

// The magnitudes recorded for both vectors, as one vector's (never NaN:
// raise and lower leave a NaN unrecorded).
reach<pair_lane> merged_reach(const reach<twin_pair_lane>& r)
{
    typedef pair_lane P;
    auto high = [](twin_pair_lane::value v) { return P::larger(v.a, v.b); };
    auto low = [](twin_pair_lane::value v) { return P::smaller(v.a, v.b); };
    return {high(r.dxa), high(r.dya),     high(r.dxb), high(r.dyb),  low(r.dxa_low), low(r.dxb_low), high(r.den),
            low(r.den_low), high(r.part), high(r.num), high(r.from), high(r.y),      high(r.k)};
}

// A value's magnitude and bound over both vectors: NaN where either is
// (larger gives a NaN second operand, and the first where it is NaN).
bounded<pair_lane> merged(bounded<twin_pair_lane> x)
{
    typedef pair_lane P;
    auto high = [](P::value a, P::value b) { return P::pick(P::equal(a, a), P::larger(a, b), a); };
    return {high(x.v.a, x.v.b), high(x.e.a, x.e.b)};
}

bounded<twin_pair_lane> both_vectors(bounded<pair_lane> x)
{
    return {{x.v, x.v}, {x.e, x.e}};
}

}  // namespace

template <>
__attribute__((noinline)) inline twin_pair_lane::mask intersect_bounds<twin_pair_lane>(
    bounded<twin_pair_lane> x1, bounded<twin_pair_lane> y1, bounded<twin_pair_lane> x2, bounded<twin_pair_lane> y2,
    bounded<twin_pair_lane> x3, bounded<twin_pair_lane> y3, bounded<twin_pair_lane> x4, bounded<twin_pair_lane> y4,
    bool from_b, const reach<twin_pair_lane>& r, bounded<twin_pair_lane>* x, bounded<twin_pair_lane>* y,
    twin_pair_lane::mask* none, twin_pair_lane::mask* branch)
{
    bounded<pair_lane> px, py;
    pair_lane::mask pair_none, pair_branch;
    const pair_lane::mask regular =
        intersect_bounds<pair_lane>(merged(x1), merged(y1), merged(x2), merged(y2), merged(x3), merged(y3),
                                    merged(x4), merged(y4), from_b, merged_reach(r), &px, &py, &pair_none,
                                    &pair_branch);
    *x = both_vectors(px);
    *y = both_vectors(py);
    *none = {pair_none, pair_none};
    *branch = {pair_branch, pair_branch};
    return {regular, regular};
}
