#include "geometry/sweep_vector.h"

#if !defined(__x86_64__)
// No vector path here: every step goes the exact way.
bool vector_steps_available() { return false; }
void decide_steps(const point_table&, world_point, const double*, const double*, int n, int8_t* outcome,
                  int16_t*, int16_t*)
{
    for (int i = 0; i < n; ++i)
        outcome[i] = step_undecided;
}
#else
#include <immintrin.h>

// Only the functions marked here use AVX2; the file is compiled for the
// baseline processor, so nothing else in it can run AVX2 code by accident.
#define VECTOR_CODE __attribute__((target("avx2"))) static inline

namespace {

// A value of four steps and a bound on its distance from the value the
// extended evaluation stores (or holds) at the same place.
struct bounded {
    __m256d v;
    __m256d e;
};

// Per operation both evaluations round once or twice, each by at most
// 2^-53 relative (and 2^-64 in extended); 2^-49 covers both with a wide
// margin. The bounds' own arithmetic rounds too, and each operation's
// rounding also scales the error it inherits; both stay below a relative
// 2^-40 of a bound over the few dozen operations of a step, so every bound
// is enlarged by 2^-20 where it decides something.
constexpr double relative = 0x1p-49;
constexpr double enlarged = 1 + 0x1p-20;
// Absolute term for products and quotients near the subnormal range (sums
// and differences are exact there). Large enough that the bounds' products
// never become subnormal themselves, which would make every operation on them
// many times slower, and far below any threshold or pixel.
constexpr double absolute = 1e-150;

VECTOR_CODE __m256d all(double v)
{
    return _mm256_set1_pd(v);
}

VECTOR_CODE __m256d magnitude(__m256d v)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// A value of four steps that both evaluations hold exactly: the points,
// the pivot and the constants.
struct known {
    __m256d v;
};

VECTOR_CODE known exact(double v)
{
    return {all(v)};
}

VECTOR_CODE __m256d relative_of(__m256d v)
{
    return _mm256_mul_pd(magnitude(v), all(relative));
}

VECTOR_CODE bounded add(bounded a, bounded b)
{
    __m256d v = _mm256_add_pd(a.v, b.v);
    return {v, _mm256_add_pd(_mm256_add_pd(a.e, b.e), relative_of(v))};
}

VECTOR_CODE bounded add(bounded a, known b)
{
    __m256d v = _mm256_add_pd(a.v, b.v);
    return {v, _mm256_add_pd(a.e, relative_of(v))};
}

VECTOR_CODE bounded add(known a, known b)
{
    __m256d v = _mm256_add_pd(a.v, b.v);
    return {v, relative_of(v)};
}

VECTOR_CODE bounded sub(bounded a, bounded b)
{
    __m256d v = _mm256_sub_pd(a.v, b.v);
    return {v, _mm256_add_pd(_mm256_add_pd(a.e, b.e), relative_of(v))};
}

VECTOR_CODE bounded sub(bounded a, known b)
{
    __m256d v = _mm256_sub_pd(a.v, b.v);
    return {v, _mm256_add_pd(a.e, relative_of(v))};
}

VECTOR_CODE bounded sub(known a, bounded b)
{
    __m256d v = _mm256_sub_pd(a.v, b.v);
    return {v, _mm256_add_pd(b.e, relative_of(v))};
}

VECTOR_CODE bounded sub(known a, known b)
{
    __m256d v = _mm256_sub_pd(a.v, b.v);
    return {v, relative_of(v)};
}

// The rounding of a product or quotient v on top of the inherited error p.
VECTOR_CODE __m256d rounding(__m256d p, __m256d v)
{
    return _mm256_add_pd(p, _mm256_add_pd(relative_of(v), all(absolute)));
}

VECTOR_CODE bounded mul(bounded a, bounded b)
{
    __m256d v = _mm256_mul_pd(a.v, b.v);
    // |a| eb + |b| ea + ea eb
    __m256d p = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(magnitude(a.v), a.e), b.e),
                              _mm256_mul_pd(magnitude(b.v), a.e));
    return {v, rounding(p, v)};
}

VECTOR_CODE bounded mul(bounded a, known b)
{
    __m256d v = _mm256_mul_pd(a.v, b.v);
    return {v, rounding(_mm256_mul_pd(magnitude(b.v), a.e), v)};
}

// a times the reciprocal of b (two roundings, within the relative term).
// The inherited error (|v| eb + ea) / (|b| - eb) is at most twice
// (|v| eb + ea) / |b| when eb <= |b| / 2; otherwise the bound is infinite.
VECTOR_CODE bounded div(bounded a, bounded b)
{
    __m256d r = _mm256_div_pd(all(1.0), b.v);
    __m256d v = _mm256_mul_pd(a.v, r);
    __m256d p = _mm256_add_pd(_mm256_mul_pd(magnitude(v), b.e), a.e);
    p = _mm256_mul_pd(p, _mm256_mul_pd(magnitude(r), all(2.0)));
    __m256d safe = _mm256_cmp_pd(_mm256_add_pd(b.e, b.e), magnitude(b.v), _CMP_LE_OQ);
    p = _mm256_blendv_pd(all(__builtin_inf()), p, safe);
    return {v, rounding(p, v)};
}

// |x| >= limit for certain, and |x| < limit for certain. NaN is neither.
VECTOR_CODE __m256d surely_at_least(bounded x, double limit)
{
    return _mm256_cmp_pd(_mm256_sub_pd(magnitude(x.v), _mm256_mul_pd(x.e, all(enlarged))),
                         all(limit), _CMP_GE_OQ);
}

VECTOR_CODE __m256d surely_below(bounded x, double limit)
{
    return _mm256_cmp_pd(_mm256_add_pd(magnitude(x.v), _mm256_mul_pd(x.e, all(enlarged))),
                         all(limit), _CMP_LT_OQ);
}

VECTOR_CODE __m256d both(__m256d a, __m256d b)
{
    return _mm256_and_pd(a, b);
}

VECTOR_CODE __m256d either(__m256d a, __m256d b)
{
    return _mm256_or_pd(a, b);
}

VECTOR_CODE bool every_lane(__m256d mask)
{
    return _mm256_movemask_pd(mask) == 0xF;
}

struct crossing {
    bounded x, y;
    __m256d found;    // certainly an intersection, and y's branch is certain
    __m256d missing;  // certainly none
};

// intersect_lines for four pairs of lines, in the same expressions. The
// rarely needed parts (the square-root test, y from line b) are computed
// only when some lane needs them.
template <class X1, class Y1, class X2, class Y2, class X3, class Y3, class X4, class Y4>
VECTOR_CODE crossing intersect(X1 x1, Y1 y1, X2 x2, Y2 y2, X3 x3, Y3 y3, X4 x4, Y4 y4)
{
    const bounded dxa = sub(x2, x1), dya = sub(y2, y1);
    const bounded dxb = sub(x4, x3), dyb = sub(y4, y3);
    const bounded den = sub(mul(dya, dxb), mul(dyb, dxa));

    // sqrt(dxa^2 + dxb^2) < 1e-8 cannot hold when either extent is 1e-7.
    __m256d sum_large = either(surely_at_least(dxa, 1e-7), surely_at_least(dxb, 1e-7));
    __m256d sum_small = _mm256_setzero_pd();
    if (!every_lane(sum_large)) {
        const bounded sum = add(mul(dxa, dxa), mul(dxb, dxb));
        const __m256d e = _mm256_mul_pd(sum.e, all(enlarged));
        sum_large = either(sum_large,
                           _mm256_cmp_pd(_mm256_sub_pd(sum.v, e), all(1.000001e-16), _CMP_GT_OQ));
        sum_small = _mm256_cmp_pd(_mm256_add_pd(sum.v, e), all(0.999999e-16), _CMP_LT_OQ);
    }

    const bounded num =
        add(sub(mul(mul(sub(y3, y1), dxb), dxa), mul(mul(dxa, x3), dyb)), mul(mul(dxb, x1), dya));
    crossing c;
    c.x = div(num, den);

    const __m256d a_usable = surely_at_least(dxa, 1e-8);
    c.y = add(mul(div(dya, dxa), sub(c.x, x1)), y1);
    __m256d branch_known = a_usable;
    if (!every_lane(a_usable)) {
        const __m256d a_steep = surely_below(dxa, 1e-8);
        const __m256d b_steep = surely_below(dxb, 1e-8), b_usable = surely_at_least(dxb, 1e-8);
        const bounded from_b = add(mul(div(dyb, dxb), sub(c.x, x3)), y3);
        const __m256d use_b = _mm256_andnot_pd(a_usable, b_usable);
        // Neither line usable: y stays 0.0, exactly.
        const __m256d some_line = either(a_usable, b_usable);
        c.y.v = _mm256_blendv_pd(c.y.v, from_b.v, use_b);
        c.y.e = _mm256_blendv_pd(c.y.e, from_b.e, use_b);
        c.y.v = _mm256_and_pd(c.y.v, some_line);
        c.y.e = _mm256_and_pd(c.y.e, some_line);
        branch_known = either(a_usable, both(a_steep, either(b_usable, b_steep)));
    }

    c.missing = either(surely_below(den, 1e-8), sum_small);
    c.found = both(both(surely_at_least(den, 1e-8), sum_large), branch_known);
    return c;
}

// screen_map's truncation, decided when both ends of the interval give the
// same integer within the 16-bit range. in_range: the pixel exists.
VECTOR_CODE __m256d decided_pixel(bounded v, __m256d* pixel, __m256d* in_range)
{
    const int toward_zero = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;
    const __m256d e = _mm256_mul_pd(v.e, all(enlarged));
    const __m256d low = _mm256_round_pd(_mm256_sub_pd(v.v, e), toward_zero);
    const __m256d high = _mm256_round_pd(_mm256_add_pd(v.v, e), toward_zero);
    *pixel = low;
    *in_range = both(_mm256_cmp_pd(low, all(-32768.0), _CMP_GE_OQ),
                     _mm256_cmp_pd(low, all(32767.0), _CMP_LE_OQ));
    return _mm256_cmp_pd(low, high, _CMP_EQ_OQ);
}

VECTOR_CODE void decide_four(const point_table& P, world_point F, const double* cos_of,
                             const double* sin_of, int8_t* outcome, int16_t* column, int16_t* row)
{
    const known p1x = exact(P[1].x), p1y = exact(P[1].y), p2x = exact(P[2].x), p2y = exact(P[2].y);
    const known p3x = exact(P[3].x), p3y = exact(P[3].y), p4x = exact(P[4].x), p4y = exact(P[4].y);
    const known p5x = exact(P[5].x), p5y = exact(P[5].y);
    const known fx = exact(F.x), fy = exact(F.y);

    // M = (cos * 2 + F.x, sin * 2 + F.y); the products are exact.
    const known two_cos = {_mm256_mul_pd(_mm256_loadu_pd(cos_of), all(2.0))};
    const known two_sin = {_mm256_mul_pd(_mm256_loadu_pd(sin_of), all(2.0))};
    const bounded mx = add(two_cos, fx), my = add(two_sin, fy);

    const crossing G = intersect(p1x, p1y, p3x, p3y, fx, fy, mx, my);
    const crossing H = intersect(fx, fy, mx, my, p3x, p3y, p5x, p5y);
    const crossing X = intersect(p2x, p2y, G.x, G.y, p4x, p4y, H.x, H.y);

    const known fifty = exact(50.0);
    const bounded col = add(mul(X.x, fifty), exact(320.0));
    const bounded ro = sub(exact(200.0), mul(X.y, fifty));
    __m256d cx, cy, cx_in, cy_in;
    const __m256d pixel_known = both(decided_pixel(col, &cx, &cx_in), decided_pixel(ro, &cy, &cy_in));

    const __m256d x_known = either(X.missing, both(X.found, pixel_known));
    const __m256d h_known = either(H.missing, both(H.found, x_known));
    const __m256d known = either(G.missing, both(G.found, h_known));
    const __m256d plots =
        both(both(both(G.found, H.found), both(X.found, pixel_known)), both(cx_in, cy_in));

    const int known_bits = _mm256_movemask_pd(known);
    const int plot_bits = _mm256_movemask_pd(plots);
    alignas(16) int32_t cxs[4], cys[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cxs), _mm256_cvttpd_epi32(cx));
    _mm_store_si128(reinterpret_cast<__m128i*>(cys), _mm256_cvttpd_epi32(cy));
    for (int lane = 0; lane < 4; ++lane) {
        if (!(known_bits & (1 << lane))) {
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

}  // namespace

bool vector_steps_available()
{
    return __builtin_cpu_supports("avx2");
}

// Flattened, so the values that do not change with the angle are computed
// once for all the steps.
__attribute__((target("avx2"), flatten)) void decide_steps(const point_table& points,
                                                           world_point F, const double* cos_of,
                                                           const double* sin_of, int n,
                                                           int8_t* outcome, int16_t* column,
                                                           int16_t* row)
{
    for (int i = 0; i + 4 <= n; i += 4)
        decide_four(points, F, cos_of + i, sin_of + i, outcome + i, column + i, row + i);
}
#endif
