// The lane of two doubles in a 128-bit vector register for the decisions of
// sweep_decide.h, in an anonymous namespace: each file that includes it has
// its own. Written in the compiler's generic vectors, so it is NEON on
// arm64 and SIMD128 in WebAssembly (-msimd128), the truncation and the
// selection through the processor's own instructions; on amd64 the same in
// SSE2 intrinsics (sse2_lane).
#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/sweep_vector.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The same bits as another type (std::bit_cast, which not every library
// this builds with has yet).
template <class T, class F>
T bits_as(F f)
{
    return __builtin_bit_cast(T, f);
}

typedef double pair_double __attribute__((vector_size(16)));
typedef int64_t pair_bits __attribute__((vector_size(16)));

struct generic_pair_lane {
    typedef pair_double value;
    typedef pair_bits mask;
    static constexpr int width = 2;
    static value all(double v) { return value{v, v}; }
    static value load(const double* p)
    {
        value v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static value add(value a, value b) { return a + b; }
    static value sub(value a, value b) { return a - b; }
    static value mul(value a, value b) { return a * b; }
    static value div(value a, value b) { return a / b; }
    // Not fused: two roundings, within the lemma's count as the scalar lane's.
    static value mul_add(value a, value b, value c) { return a * b + c; }
    // The processor's bit select where there is one: written as and-or, the
    // compiler may take it for a selection that it then makes lane by lane.
    static value pick(mask m, value if_set, value otherwise)
    {
#if defined(__aarch64__)
        return vbslq_f64(bits_as<uint64x2_t>(m), if_set, otherwise);
#elif defined(__wasm_simd128__)
        return bits_as<value>(wasm_v128_bitselect(bits_as<v128_t>(if_set),
                                                        bits_as<v128_t>(otherwise), bits_as<v128_t>(m)));
#else
        const mask x = bits_as<mask>(if_set), y = bits_as<mask>(otherwise);
        return bits_as<value>((x & m) | (y & ~m));
#endif
    }
    // The larger and the smaller; b where a is NaN.
#if defined(__wasm_simd128__)
    // pmax(b, a) is b < a ? a : b, pmin(b, a) is a < b ? a : b: one
    // instruction each (maxpd, minpd) where the page runs.
    static value larger(value a, value b)
    {
        return bits_as<value>(wasm_f64x2_pmax(bits_as<v128_t>(b), bits_as<v128_t>(a)));
    }
    static value smaller(value a, value b)
    {
        return bits_as<value>(wasm_f64x2_pmin(bits_as<v128_t>(b), bits_as<v128_t>(a)));
    }
#else
    static value larger(value a, value b) { return pick(a > b, a, b); }
    static value smaller(value a, value b) { return pick(a < b, a, b); }
#endif
    static value magnitude(value a)
    {
        return bits_as<value>(bits_as<mask>(a) & (mask{0, 0} + INT64_MAX));
    }
    static value toward_zero(value a)
    {
#if defined(__aarch64__)
        return vrndq_f64(a);
#elif defined(__wasm_simd128__)
        return bits_as<value>(wasm_f64x2_trunc(bits_as<v128_t>(a)));
#else
        // Below 2^52 in magnitude, adding and taking away 2^52 (with a's sign)
        // rounds to an integer; one step back toward zero where that went
        // beyond a. From 2^52 on, a double is an integer (or not finite).
        const mask sign = bits_as<mask>(a) & (mask{0, 0} + INT64_MIN);
        const value big = bits_as<value>(bits_as<mask>(all(0x1p52)) | sign);
        const value one = bits_as<value>(bits_as<mask>(all(1.0)) | sign);
        value r = (a + big) - big;
        r = pick(magnitude(r) > magnitude(a), r - one, r);
        return pick(magnitude(a) < all(0x1p52), r, a);
#endif
    }
    static value negate_where(mask m, value a)
    {
        return bits_as<value>(bits_as<mask>(a) ^ (m & (mask{0, 0} + INT64_MIN)));
    }
    static value keep(mask m, value a) { return bits_as<value>(bits_as<mask>(a) & m); }
    // Ordered comparisons: false when either side is NaN.
    static mask greater(value a, value b) { return a > b; }
    static mask less(value a, value b) { return a < b; }
    static mask at_most(value a, value b) { return a <= b; }
    static mask equal(value a, value b) { return a == b; }
    // Also true where either side is NaN.
    static mask unequal(value a, value b) { return a != b; }
    static mask both(mask a, mask b) { return a & b; }
    static mask either(mask a, mask b) { return a | b; }
    static mask but_not(mask a, mask b) { return a & ~b; }
    static mask none() { return mask{0, 0}; }
#if defined(__wasm_simd128__)
    static bool every(mask m) { return wasm_i64x2_bitmask(bits_as<v128_t>(m)) == 3; }
#else
    static bool every(mask m) { return (m[0] & m[1]) != 0; }
#endif
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome,
                              int16_t* column, int16_t* row)
    {
#if defined(__wasm_simd128__)
        if (wasm_i64x2_bitmask(bits_as<v128_t>(decided & plots)) == 3) {
            // Both plot (the common case): the pixels truncated and packed to
            // 16 bits in the vector (in range, so nothing saturates).
            const v128_t pixels = wasm_i16x8_narrow_i32x4(wasm_i32x4_trunc_sat_f64x2_zero(bits_as<v128_t>(cx)),
                                                          wasm_i32x4_trunc_sat_f64x2_zero(bits_as<v128_t>(cy)));
            const int32_t columns = wasm_i32x4_extract_lane(pixels, 0), rows = wasm_i32x4_extract_lane(pixels, 2);
            const int16_t both_plot = 0x0101 * step_plots_pixel;
            std::memcpy(column, &columns, sizeof columns);
            std::memcpy(row, &rows, sizeof rows);
            std::memcpy(outcome, &both_plot, sizeof both_plot);
            return;
        }
#endif
        for (int lane = 0; lane < 2; ++lane) {
            if (decided[lane] == 0) {
                outcome[lane] = step_undecided;
            } else if (plots[lane] != 0) {
                outcome[lane] = step_plots_pixel;
                column[lane] = static_cast<int16_t>(cx[lane]);
                row[lane] = static_cast<int16_t>(cy[lane]);
            } else {
                outcome[lane] = step_plots_nothing;
            }
        }
    }
};

#if defined(__SSE2__) && !defined(__wasm_simd128__)
// On amd64 the masks stay double vectors, as the comparisons make them, so
// that a selection is and, and-not and or, never lane by lane.
struct sse2_lane {
    typedef __m128d value;
    typedef __m128d mask;
    static constexpr int width = 2;
    static value all(double v) { return _mm_set1_pd(v); }
    static value load(const double* p) { return _mm_loadu_pd(p); }
    static value add(value a, value b) { return _mm_add_pd(a, b); }
    static value sub(value a, value b) { return _mm_sub_pd(a, b); }
    static value mul(value a, value b) { return _mm_mul_pd(a, b); }
    static value div(value a, value b) { return _mm_div_pd(a, b); }
    static value mul_add(value a, value b, value c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static value pick(mask m, value if_set, value otherwise)
    {
        return _mm_or_pd(_mm_and_pd(m, if_set), _mm_andnot_pd(m, otherwise));
    }
    static value larger(value a, value b) { return _mm_max_pd(a, b); }
    static value smaller(value a, value b) { return _mm_min_pd(a, b); }
    static value magnitude(value a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static value toward_zero(value a)
    {
        // As the generic lane's, in bit operations on doubles.
        const value sign = _mm_and_pd(a, _mm_set1_pd(-0.0));
        const value big = _mm_or_pd(_mm_set1_pd(0x1p52), sign);
        const value one = _mm_or_pd(_mm_set1_pd(1.0), sign);
        value r = _mm_sub_pd(_mm_add_pd(a, big), big);
        r = pick(_mm_cmpgt_pd(magnitude(r), magnitude(a)), _mm_sub_pd(r, one), r);
        return pick(_mm_cmplt_pd(magnitude(a), _mm_set1_pd(0x1p52)), r, a);
    }
    static value negate_where(mask m, value a) { return _mm_xor_pd(a, _mm_and_pd(m, _mm_set1_pd(-0.0))); }
    static value keep(mask m, value a) { return _mm_and_pd(m, a); }
    static mask greater(value a, value b) { return _mm_cmpgt_pd(a, b); }
    static mask less(value a, value b) { return _mm_cmplt_pd(a, b); }
    static mask at_most(value a, value b) { return _mm_cmple_pd(a, b); }
    static mask equal(value a, value b) { return _mm_cmpeq_pd(a, b); }
    static mask unequal(value a, value b) { return _mm_cmpneq_pd(a, b); }
    static mask both(mask a, mask b) { return _mm_and_pd(a, b); }
    static mask either(mask a, mask b) { return _mm_or_pd(a, b); }
    static mask but_not(mask a, mask b) { return _mm_andnot_pd(b, a); }
    static mask none() { return _mm_setzero_pd(); }
    static bool every(mask m) { return _mm_movemask_pd(m) == 3; }
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome,
                              int16_t* column, int16_t* row)
    {
        const int decided_bits = _mm_movemask_pd(decided), plot_bits = _mm_movemask_pd(plots);
        alignas(16) int32_t cxs[4], cys[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cxs), _mm_cvttpd_epi32(cx));
        _mm_store_si128(reinterpret_cast<__m128i*>(cys), _mm_cvttpd_epi32(cy));
        for (int lane = 0; lane < 2; ++lane) {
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
typedef sse2_lane pair_lane;
#else
typedef generic_pair_lane pair_lane;
#endif

// Four steps as two 128-bit vectors, each operation done on both: the same
// operations on each step as pair_lane's, with two independent chains for
// the processor to overlap, and each constant and each recorded magnitude
// loaded once for four steps.
struct twin_pair_lane {
    typedef pair_lane P;
    struct value {
        P::value a, b;
    };
    struct mask {
        P::mask a, b;
    };
    static constexpr int width = 2 * P::width;
    static value all(double v) { return {P::all(v), P::all(v)}; }
    static value load(const double* p) { return {P::load(p), P::load(p + P::width)}; }
    static value add(value x, value y) { return {P::add(x.a, y.a), P::add(x.b, y.b)}; }
    static value sub(value x, value y) { return {P::sub(x.a, y.a), P::sub(x.b, y.b)}; }
    static value mul(value x, value y) { return {P::mul(x.a, y.a), P::mul(x.b, y.b)}; }
    static value div(value x, value y) { return {P::div(x.a, y.a), P::div(x.b, y.b)}; }
    static value mul_add(value x, value y, value z) { return {P::mul_add(x.a, y.a, z.a), P::mul_add(x.b, y.b, z.b)}; }
    static value pick(mask m, value x, value y) { return {P::pick(m.a, x.a, y.a), P::pick(m.b, x.b, y.b)}; }
    static value larger(value x, value y) { return {P::larger(x.a, y.a), P::larger(x.b, y.b)}; }
    static value smaller(value x, value y) { return {P::smaller(x.a, y.a), P::smaller(x.b, y.b)}; }
    static value magnitude(value x) { return {P::magnitude(x.a), P::magnitude(x.b)}; }
    static value toward_zero(value x) { return {P::toward_zero(x.a), P::toward_zero(x.b)}; }
    static value negate_where(mask m, value x) { return {P::negate_where(m.a, x.a), P::negate_where(m.b, x.b)}; }
    static value keep(mask m, value x) { return {P::keep(m.a, x.a), P::keep(m.b, x.b)}; }
    static mask greater(value x, value y) { return {P::greater(x.a, y.a), P::greater(x.b, y.b)}; }
    static mask less(value x, value y) { return {P::less(x.a, y.a), P::less(x.b, y.b)}; }
    static mask at_most(value x, value y) { return {P::at_most(x.a, y.a), P::at_most(x.b, y.b)}; }
    static mask equal(value x, value y) { return {P::equal(x.a, y.a), P::equal(x.b, y.b)}; }
    static mask unequal(value x, value y) { return {P::unequal(x.a, y.a), P::unequal(x.b, y.b)}; }
    static mask both(mask x, mask y) { return {P::both(x.a, y.a), P::both(x.b, y.b)}; }
    static mask either(mask x, mask y) { return {P::either(x.a, y.a), P::either(x.b, y.b)}; }
    static mask but_not(mask x, mask y) { return {P::but_not(x.a, y.a), P::but_not(x.b, y.b)}; }
    static mask none() { return {P::none(), P::none()}; }
    static bool every(mask m) { return P::every(P::both(m.a, m.b)); }
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome,
                              int16_t* column, int16_t* row)
    {
        P::store_outcome(decided.a, plots.a, cx.a, cy.a, outcome, column, row);
        P::store_outcome(decided.b, plots.b, cx.b, cy.b, outcome + P::width, column + P::width, row + P::width);
    }
};

}  // namespace
