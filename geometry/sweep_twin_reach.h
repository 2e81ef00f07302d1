// A block's magnitudes recorded by twin_pair_lane (sweep_pair_lane.h) for
// its two vectors of four steps as one: each lane keeps the larger (the
// smaller for the lower ends) over both vectors' steps, in the first vector
// only while the steps are evaluated, then copied to the second (settle),
// so that a bound evaluated on them covers every step of either vector in
// that lane (the bounds only grow with the magnitudes), with half the
// values to carry and store from step to step. One vector after the other,
// so that a NaN in either leaves the other's recorded.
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

template <>
inline void settle<twin_pair_lane>(reach<twin_pair_lane>* r)
{
    for (twin_pair_lane::value* v : {&r->dxa, &r->dya, &r->dxb, &r->dyb, &r->dxa_low, &r->dxb_low, &r->den,
                                     &r->den_low, &r->part, &r->num, &r->from, &r->y, &r->k})
        v->b = v->a;
}
