// The steps of a sweep whose turning line is upright (sweep_upright.h),
// over a lane type L as sweep_pivot_decide.h.
//
// Lemma. Let |F.x| >= 2^56 (finite) and |F.y| < 2^56.
//  1. M.x = F.x at every step: 2 |c| <= 2 is at most a quarter of F.x's
//     unit in the last place, so round64(2c + F.x) lies within half a unit
//     of F.x and round53 gives F.x (at a power of two, a tie goes to it, the
//     even one). pivot_choice finds this too: two_sum gives F.x and an
//     error of 2c, which single_rounding accepts. So M.x - F.x is a zero,
//     exactly, in the extended format and in the doubles.
//  2. G = intersect_lines(P1, P3, F, M): with x4 - x3 = 0, den64 =
//     round64(round64(dya 0) - round64(dyb64 dxa)) and num64 =
//     round64(round64((y3 - y1) 0 dxa - B64) + 0 x1 dya) = -B64, B64 =
//     round64(round64(dxa F.x) dyb64): the terms through x4 - x3 are zeros
//     (finite factors). These are den64 and num64 of sweep_pivot_decide.h
//     with x1 there F.x here (item 3 there uses x1 only as x3 in B64 where
//     M.x - F.x is a zero, C64 being a zero then). So its items 1 to 3
//     decide G.x for pivot_choice on P1P3's extents and x1 = F.x; G.y comes
//     from line P1P3 (at least 1e-7 long in x, so its length test passes),
//     once per choice by intersect_lines' own expression.
//  3. H = intersect_lines(F, M, P3, P5): now x2 - x1 = 0, so den64 =
//     round64(round64(dyb64 dxb) - round64(dyb' 0)) = round64(dyb64 dxb)
//     and num64 = round64(dxb F.x) dyb64 rounded, the other two terms zeros
//     (dxb, dyb' the extents of P3P5). With dxa = -dxb, item 2's den64
//     and num64 are these, bit for bit (rounding to nearest is odd-
//     symmetric), so pivot_choice on extents (-dxb, 0) and x1 = F.x
//     decides H.x. H.y comes from line P3P5 (line a's x2 - x1 is below 1e-8; P3P5
//     is at least 1e-7 long in x), once per choice.
//  4. A step finds no G where |den| < 1e-8 (missing), else G; likewise H;
//     and X = intersect_lines(P2, G, P4, H) with its pixel is that of the
//     pair of choices, found once by the exact path's own functions.
#pragma once

#include "geometry/sweep_pivot_decide.h"
#include "geometry/sweep_upright.h"

template <class L>
void decide_upright_lanes(world_point F, const upright_shape& us, const double* cosines, const double* sines,
                          int8_t* outcome, int16_t* column, int16_t* row)
{
    const pivot_point<L> g = pivot_choice<L>(us.g, F, cosines, sines);
    const pivot_point<L> h = pivot_choice<L>(us.h, F, cosines, sines);
    const auto g_found = L::either(g.cell[0], L::either(g.cell[1], g.cell[2]));
    const auto h_found = L::either(h.cell[0], L::either(h.cell[1], h.cell[2]));
    const auto h_known = L::both(h.certain, L::either(h.missing, h_found));
    const auto known = L::both(g.certain, L::either(g.missing, L::both(g_found, h_known)));
    auto plots = L::none();
    typename L::value cx = L::all(0.0), cy = L::all(0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!us.plots[i][j])
                continue;
            const auto here = L::both(g.cell[i], h.cell[j]);
            plots = L::either(plots, here);
            cx = L::pick(here, L::all(us.column[i][j]), cx);
            cy = L::pick(here, L::all(us.row[i][j]), cy);
        }
    plots = L::but_not(L::but_not(plots, g.missing), h.missing);
    L::store_outcome(known, plots, cx, cy, outcome, column, row);
}

template <class L>
void decide_upright_all(world_point F, const upright_shape& us, const double* c, const double* s, int n,
                        int8_t* outcome, int16_t* column, int16_t* row)
{
    for (int i = 0; i + L::width <= n; i += L::width)
        decide_upright_lanes<L>(F, us, c + i, s + i, outcome + i, column + i, row + i);
}
