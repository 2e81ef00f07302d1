// The steps of a sweep whose pivot is P1, or whose turning line is upright
// (sweep_upright.h), and the replayed steps (sweep_replay.h), in AVX2 vector
// doubles, four at a time (sweep_pivot_decide.h); only this code is
// compiled for AVX2 and FMA.
#include "geometry/sweep_pivot.h"
#include "geometry/sweep_replay.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>

#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "geometry/sweep_pivot_decide.h"
#include "geometry/sweep_replay_decide.h"
#include "geometry/sweep_upright_decide.h"
#include "geometry/sweep_vector_lane.h"

namespace {

// The four-double lane of the pivot's and upright decisions. The replay uses it too, both as the
// half of the eight-wide lane below and alone for the steps left over from the groups of eight.
struct pivot_vector_lane : vector_lane {
    static __m256d exact_product(__m256d a, __m256d b, __m256d* e)
    {
        // The fused operation forms a b - p with a single rounding, and a product's rounding error
        // is itself a double unless it underflows, so e is exact without any splitting. For a = b
        // = 2^27 + 1, p is 2^54 + 2^28 and e is 1.
        const __m256d p = _mm256_mul_pd(a, b);
        *e = _mm256_fmsub_pd(a, b, p);
        return p;
    }
    static __m256d binade(__m256d v)
    {
        // Clearing the sign along with the fraction keeps the half spacings derived from this
        // positive for negative values too: -6.5 gives 4. Zero and the subnormals give 0, which
        // in_64_bits and single_rounding handle by asking for a zero error.
        return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000)));
    }
};

// Two AVX2 vectors side by side: the replay's double-double chains are
// long, and two independent ones keep the processor's units busy.
struct replay_vector_lane {
    // Half a holds the first four steps of a group and b the next four; no arithmetic mixes the
    // two.
    struct value {
        __m256d a, b;
    };
    // Comparisons in V yield vectors of the same type as its numbers, so one struct serves for
    // both, and one macro can define arithmetic, comparisons and mask operations alike.
    typedef value mask;
    typedef pivot_vector_lane V;
    // Must agree with the offsets of 4 in load and store_outcome, which together cover eight
    // consecutive steps.
    static constexpr int width = 8;
    static value all(double v) { return {V::all(v), V::all(v)}; }
    static value load(const double* p) { return {V::load(p), V::load(p + 4)}; }
#define REPLAY_TWO(name) \
    static value name(value x, value y) { return {V::name(x.a, y.a), V::name(x.b, y.b)}; }
    REPLAY_TWO(add)
    REPLAY_TWO(sub)
    REPLAY_TWO(mul)
    REPLAY_TWO(div)
    REPLAY_TWO(less)
    REPLAY_TWO(greater)
    REPLAY_TWO(at_most)
    REPLAY_TWO(equal)
    REPLAY_TWO(both)
    REPLAY_TWO(either)
    REPLAY_TWO(but_not)
#undef REPLAY_TWO
    static value magnitude(value x) { return {V::magnitude(x.a), V::magnitude(x.b)}; }
    static value toward_zero(value x) { return {V::toward_zero(x.a), V::toward_zero(x.b)}; }
    static value binade(value x) { return {V::binade(x.a), V::binade(x.b)}; }
    static value negate_where(mask m, value x) { return {V::negate_where(m.a, x.a), V::negate_where(m.b, x.b)}; }
    static value keep(mask m, value x) { return {V::keep(m.a, x.a), V::keep(m.b, x.b)}; }
    static value pick(mask m, value x, value y) { return {V::pick(m.a, x.a, y.a), V::pick(m.b, x.b, y.b)}; }
    static mask none() { return {V::none(), V::none()}; }
    // Joins the halves first, so one test answers for all eight lanes, and a single failing lane
    // makes it false.
    static bool every(mask m) { return V::every(V::both(m.a, m.b)); }
    // Each half's error goes to the matching half of e. The operands are taken by value, so e may
    // point at a variable that was also passed as x or y.
    static value exact_product(value x, value y, value* e)
    {
        return {V::exact_product(x.a, y.a, &e->a), V::exact_product(x.b, y.b, &e->b)};
    }
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome, int16_t* column,
                              int16_t* row)
    {
        V::store_outcome(decided.a, plots.a, cx.a, cy.a, outcome, column, row);
        // The same offset of 4 as in load, so that each outcome lands at the index of the cosine
        // and sine it came from.
        V::store_outcome(decided.b, plots.b, cx.b, cy.b, outcome + 4, column + 4, row + 4);
    }
};

}  // namespace

// Runs the block decision over groups of four steps. The code uses AVX2 and FMA instructions
// without testing for them, so the caller must have made sure that the processor has both.
__attribute__((flatten)) void decide_pivot_vector(const point_table& P, world_point F, const pivot_shape& pivot,
                                                const double* c, const double* s, int n, int8_t* outcome,
                                                int16_t* column, int16_t* row)
{
    // The remainder is dropped: with n = 10 two groups cover steps 0 to 7, and the outputs of
    // steps 8 and 9 are not written here.
    const int groups = n / 4;
    // Each block shares one error bound, and the minimum shortens the last block so that it does
    // not run past the whole groups.
    for (int i = 0; i < groups; i += block_groups)
        decide_pivot_block<pivot_vector_lane>(P, F, pivot, c + 4 * i, s + 4 * i, std::min(block_groups, groups - i),
                                              outcome + 4 * i, column + 4 * i, row + 4 * i);
}

__attribute__((flatten)) void decide_upright_vector(world_point F, const upright_shape& upright, const double* c,
                                                   const double* s, int n, int8_t* outcome, int16_t* column,
                                                   int16_t* row)
{
    decide_upright_all<pivot_vector_lane>(F, upright, c, s, n, outcome, column, row);
}

namespace {

// Each of the replay's two kinds compiled whole on its own: the following
// is long, and inlined beside the plain replay it slows that one too.
template <bool follow>
__attribute__((flatten, noinline)) void turnings_vector(const replay_line& g, const replay_line& h, world_point F,
                                                        const double* c, const double* s, int n, double* mx,
                                                        double* my, double* gx, double* gy, double* gs, double* hx,
                                                        double* hy, double* hs)
{
    // The largest multiple of eight in n: for n = 22 the eight-wide lane takes 16 steps and the
    // four-wide lane is given the other 6. Below eight, wide is 0 and the second call gets
    // everything.
    const int wide = n - n % 8;
    replay_turnings<replay_vector_lane, follow>(g, h, F, c, s, wide, mx, my, gx, gy, gs, hx, hy, hs);
    // Every array moves on by wide, inputs and outputs alike, so the second call continues at the
    // step where the first stopped. The lines g and h and the pivot F are the same for all steps.
    replay_turnings<pivot_vector_lane, follow>(g, h, F, c + wide, s + wide, n - wide, mx + wide, my + wide,
                                               gx + wide, gy + wide, gs + wide, hx + wide, hy + wide, hs + wide);
}

template <bool follow>
__attribute__((flatten, noinline)) void points_vector(const point_table& P, const double* gx, const double* gy,
                                                      const double* gs, const double* hx, const double* hy,
                                                      const double* hs, int n, int8_t* outcome, int16_t* column,
                                                      int16_t* row)
{
    // The same cut as in turnings_vector; here the outcome, column and row arrays move on together
    // with the g and h arrays, which keeps each result at its step's index.
    const int wide = n - n % 8;
    replay_points<replay_vector_lane, follow>(P, gx, gy, gs, hx, hy, hs, wide, outcome, column, row);
    replay_points<pivot_vector_lane, follow>(P, gx + wide, gy + wide, gs + wide, hx + wide, hy + wide, hs + wide,
                                             n - wide, outcome + wide, column + wide, row + wide);
}

}  // namespace

// The choice between the two instantiations is made once per call, outside the loops.
void replay_turnings_vector(const replay_line& g, const replay_line& h, world_point F, const double* c,
                            const double* s, int n, double* mx, double* my, double* gx, double* gy, double* gs,
                            double* hx, double* hy, double* hs, bool follow)
{
    (follow ? turnings_vector<true> : turnings_vector<false>)(g, h, F, c, s, n, mx, my, gx, gy, gs, hx, hy, hs);
}

// Takes as input the g and h arrays that replay_turnings_vector has as writable, so that call has
// to come first for the same steps.
void replay_points_vector(const point_table& P, const double* gx, const double* gy, const double* gs,
                          const double* hx, const double* hy, const double* hs, int n, int8_t* outcome,
                          int16_t* column, int16_t* row, bool follow)
{
    (follow ? points_vector<true> : points_vector<false>)(P, gx, gy, gs, hx, hy, hs, n, outcome, column, row);
}

#pragma GCC pop_options

#endif
