// The steps of a sweep whose pivot is P1, or whose turning line is upright
// (sweep_upright.h), and the replayed steps (sweep_replay.h), two at a time
// in 128-bit vectors
// (sweep_pivot_decide.h): NEON on arm64, SIMD128 in the page, SSE2 on amd64
// without AVX2.
#include <algorithm>

#include "geometry/sweep_pair_lane.h"
#include "geometry/sweep_pivot.h"
#include "geometry/sweep_pivot_decide.h"
#include "geometry/sweep_replay.h"
#include "geometry/sweep_replay_decide.h"
#include "geometry/sweep_upright_decide.h"

namespace {

// The two-double lane on which the pivot's, upright and replay templates are instantiated here. It
// inherits the arithmetic, comparisons and masks from pair_lane and adds the two operations that
// the exactness tests need: a product with its rounding error, and the power of two below a
// magnitude.
struct pivot_pair_lane : pair_lane {
    // Veltkamp's splitting: not every one of these machines fuses.
    static value exact_product(value a, value b, value* e)
    {
        // Multiplying by 2^27 + 1 cuts a 53-bit value into two halves short enough that the four
        // partial products are exact. For v = 2^27 + 1 it gives high = 2^27 and low = 1. A
        // magnitude near the top of the range overflows here, and the error then comes out as NaN,
        // which fails the guards.
        const value k = all(134217729.0);  // 2^27 + 1
        const auto split = [&](value v, value* high, value* low) {
            const value c = mul(k, v);
            *high = sub(c, sub(c, v));
            *low = sub(v, *high);
        };
        // The error sum starts from ah bh - p and takes the smaller products in turn; another
        // order could round and lose the exact error. For a = b = 2^27 + 1, p is 2^54 + 2^28, and
        // the sum runs -2^28, -2^27, 0, 1.
        const value p = mul(a, b);
        value ah, al, bh, bl;
        split(a, &ah, &al);
        split(b, &bh, &bl);
        *e = add(add(add(sub(mul(ah, bh), p), mul(ah, bl)), mul(al, bh)), mul(al, bl));
        return p;
    }
    static value binade(value v)
    {
        // Keeps the exponent bits and clears sign and fraction, so -6.5 gives 4, while zero and
        // the subnormals give 0.
        constexpr int64_t exponent = 0x7ff0000000000000;
        return bits_as<value>(bits_as<pair_bits>(v) & pair_bits{exponent, exponent});
    }
};

}  // namespace

__attribute__((flatten)) void decide_pivot_pair(const point_table& P, world_point F, const pivot_shape& pivot,
                                              const double* c, const double* s, int n, int8_t* outcome,
                                              int16_t* column, int16_t* row)
{
    // Only whole pairs are decided: with n = 7 three groups cover steps 0 to 5, and the outputs of
    // step 6 are not written here.
    const int groups = n / 2;
    for (int i = 0; i < groups; i += block_groups)
        decide_pivot_block<pivot_pair_lane>(P, F, pivot, c + 2 * i, s + 2 * i, std::min(block_groups, groups - i),
                                            outcome + 2 * i, column + 2 * i, row + 2 * i);
}

__attribute__((flatten)) void decide_upright_pair(world_point F, const upright_shape& upright, const double* c,
                                                 const double* s, int n, int8_t* outcome, int16_t* column,
                                                 int16_t* row)
{
    // Here n goes in undivided, unlike the group count above.
    decide_upright_all<pivot_pair_lane>(F, upright, c, s, n, outcome, column, row);
}

namespace {

// Each of the replay's two kinds compiled whole on its own, as in the AVX2
// code.
template <bool follow>
__attribute__((flatten, noinline)) void turnings_pair(const replay_line& g, const replay_line& h, world_point F,
                                                      const double* c, const double* s, int n, double* mx,
                                                      double* my, double* gx, double* gy, double* gs, double* hx,
                                                      double* hy, double* hs)
{
    replay_turnings<pivot_pair_lane, follow>(g, h, F, c, s, n, mx, my, gx, gy, gs, hx, hy, hs);
}

template <bool follow>
__attribute__((flatten, noinline)) void points_pair(const point_table& P, const double* gx, const double* gy,
                                                    const double* gs, const double* hx, const double* hy,
                                                    const double* hs, int n, int8_t* outcome, int16_t* column,
                                                    int16_t* row)
{
    replay_points<pivot_pair_lane, follow>(P, gx, gy, gs, hx, hy, hs, n, outcome, column, row);
}

}  // namespace

// Turns the run-time follow into a template argument, so each kind runs its own compiled loop.
void replay_turnings_pair(const replay_line& g, const replay_line& h, world_point F, const double* c,
                          const double* s, int n, double* mx, double* my, double* gx, double* gy, double* gs,
                          double* hx, double* hy, double* hs, bool follow)
{
    (follow ? turnings_pair<true> : turnings_pair<false>)(g, h, F, c, s, n, mx, my, gx, gy, gs, hx, hy, hs);
}

// Reads the g and h arrays that replay_turnings_pair takes as writable, so they must be filled
// before this call.
void replay_points_pair(const point_table& P, const double* gx, const double* gy, const double* gs,
                        const double* hx, const double* hy, const double* hs, int n, int8_t* outcome,
                        int16_t* column, int16_t* row, bool follow)
{
    (follow ? points_pair<true> : points_pair<false>)(P, gx, gy, gs, hx, hy, hs, n, outcome, column, row);
}
