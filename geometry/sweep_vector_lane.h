// The lane of four doubles in an AVX2 register for the decisions of
// sweep_decide.h, in an anonymous namespace: each file that includes it has
// its own. Include it only where AVX2 and FMA code is enabled (#pragma GCC
// target); the fused multiply-add serves the bounds alone.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "geometry/sweep_vector.h"

namespace {

struct vector_lane {
    typedef __m256d value;
    typedef __m256d mask;
    static constexpr int width = 4;
    static value all(double v) { return _mm256_set1_pd(v); }
    static value load(const double* p) { return _mm256_loadu_pd(p); }
    static value add(value a, value b) { return _mm256_add_pd(a, b); }
    static value sub(value a, value b) { return _mm256_sub_pd(a, b); }
    static value mul(value a, value b) { return _mm256_mul_pd(a, b); }
    static value div(value a, value b) { return _mm256_div_pd(a, b); }
    static value mul_add(value a, value b, value c) { return _mm256_fmadd_pd(a, b, c); }
    // The larger and the smaller; b where a is NaN.
    static value larger(value a, value b) { return _mm256_max_pd(a, b); }
    static value smaller(value a, value b) { return _mm256_min_pd(a, b); }
    static value magnitude(value a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static value toward_zero(value a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static value negate_where(mask m, value a)
    {
        return _mm256_xor_pd(a, _mm256_and_pd(m, _mm256_set1_pd(-0.0)));
    }
    static value pick(mask m, value if_set, value otherwise) { return _mm256_blendv_pd(otherwise, if_set, m); }
    static value keep(mask m, value a) { return _mm256_and_pd(m, a); }
    static mask greater(value a, value b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static mask less(value a, value b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static mask at_most(value a, value b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    static mask equal(value a, value b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static mask unequal(value a, value b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
    static mask both(mask a, mask b) { return _mm256_and_pd(a, b); }
    static mask either(mask a, mask b) { return _mm256_or_pd(a, b); }
    static mask but_not(mask a, mask b) { return _mm256_andnot_pd(b, a); }
    static mask none() { return _mm256_setzero_pd(); }
    static bool every(mask m) { return _mm256_movemask_pd(m) == 0xF; }
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome,
                              int16_t* column, int16_t* row)
    {
        const int decided_bits = _mm256_movemask_pd(decided);
        const int plot_bits = _mm256_movemask_pd(plots);
        if ((decided_bits & plot_bits) == 0xF) {
            // All four plot (the common case): the pixels packed to 16 bits
            // (in range, so the packing saturates nothing).
            const __m128i xs = _mm_packs_epi32(_mm256_cvttpd_epi32(cx), _mm256_cvttpd_epi32(cy));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(column), xs);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row), _mm_unpackhi_epi64(xs, xs));
            const int32_t all_plot = 0x01010101 * step_plots_pixel;
            std::memcpy(outcome, &all_plot, sizeof all_plot);
            return;
        }
        alignas(16) int32_t cxs[4], cys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cxs), _mm256_cvttpd_epi32(cx));
        _mm_store_si128(reinterpret_cast<__m128i*>(cys), _mm256_cvttpd_epi32(cy));
        for (int lane = 0; lane < 4; ++lane) {
            if (!(decided_bits & (1 << lane))) {
                outcome[lane] = step_undecided;
            } else if (plot_bits & (1 << lane)) {
                outcome[lane] = step_plots_pixel;
                column[lane] = static_cast<int16_t>(cxs[lane]);
                row[lane] = static_cast<int16_t>(cys[lane]);
            } else {
                outcome[lane] = step_plots_nothing;
            }
        }
    }
};

}  // namespace
