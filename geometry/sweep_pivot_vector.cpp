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

struct pivot_vector_lane : vector_lane {
    static __m256d exact_product(__m256d a, __m256d b, __m256d* e)
    {
        const __m256d p = _mm256_mul_pd(a, b);
        *e = _mm256_fmsub_pd(a, b, p);
        return p;
    }
    static __m256d binade(__m256d v)
    {
        return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000)));
    }
};

}  // namespace

__attribute__((flatten)) void decide_pivot_vector(const point_table& P, world_point F, const pivot_shape& pivot,
                                                const double* c, const double* s, int n, int8_t* outcome,
                                                int16_t* column, int16_t* row)
{
    const int groups = n / 4;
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

__attribute__((flatten)) void replay_turnings_vector(const replay_line& g, const replay_line& h, world_point F,
                                                    const double* c, const double* s, int n, double* mx, double* my,
                                                    double* gx, double* gy, double* gs, double* hx, double* hy,
                                                    double* hs)
{
    replay_turnings<pivot_vector_lane>(g, h, F, c, s, n, mx, my, gx, gy, gs, hx, hy, hs);
}

__attribute__((flatten)) void replay_points_vector(const point_table& P, const double* gx, const double* gy,
                                                  const double* gs, const double* hx, const double* hy,
                                                  const double* hs, int n, int8_t* outcome, int16_t* column,
                                                  int16_t* row)
{
    replay_points<pivot_vector_lane>(P, gx, gy, gs, hx, hy, hs, n, outcome, column, row);
}

#pragma GCC pop_options

#endif
