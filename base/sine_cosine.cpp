#include "base/sine_cosine.h"

#include <cstdint>

#include "base/bit_copy.h"

// Two paths. The fast one evaluates sin or cos of the reduced argument as a
// double-double hi + lo whose error is proved below 2^-65.2 |hi|, and keeps
// the result when hi + lo - e and hi + lo + e round to the same double (e =
// 2^-65 |hi|). Otherwise (about one call in two thousand) the accurate path
// starts again from x in 32-bit-limb fixed point with 256 bits, and, if even
// that cannot decide, with 512. Only exact integer arithmetic and double
// operations with one rounding each are used (the build has -ffp-contract=off;
// products are made exact by Dekker's splitting, not by fma), so the results
// are the same on every IEEE machine.

namespace {

// ---------------------------------------------------------------- exact double arithmetic

// a + b = s + e exactly (Knuth).
inline void two_sum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// a + b = s + e exactly when |a| >= |b| or a = 0 (Dekker).
inline void fast_two_sum(double a, double b, double& s, double& e)
{
    s = a + b;
    e = b - (s - a);
}

// a = hi + lo with 26-bit halves (Veltkamp), |a| < 2^996.
inline void split(double a, double& hi, double& lo)
{
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

// a * b = p + e exactly (Dekker), no overflow and no underflow of the parts.
inline void two_prod(double a, double b, double& p, double& e)
{
    p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}


inline double pow2(int k)  // 2^k, -1022 <= k <= 1023
{
    return bit_copy<double>(static_cast<uint64_t>(k + 1023) << 52);
}

// ---------------------------------------------------------------- fast path

#include "base/sine_cosine_table.inc"

// pi/2 = pio2_1 + pio2_2 + pio2_3 + (less than 2^-159); pio2_1 and pio2_2
// have 50 significant bits, so k * pio2_1 and k * pio2_2 are exact for k < 8.
constexpr double pio2_1 = 0x1.921fb54442d18p+0;
constexpr double pio2_2 = 0x1.1a62633145c08p-54;
constexpr double pio2_3 = -0x1.1f1976b7ed8fcp-106;
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;

// The fast path's arguments: 2^-27 <= |x| < 8.
constexpr double fast_limit = 8.0;

// sin|r| and cos|r| of the reduced argument, each as hi + lo.
struct kernel_result {
    double s_hi, s_lo, c_hi, c_lo;
    int quadrant;     // x = quadrant * pi/2 + r
    bool r_negative;  // r < 0
};

// Lemma (fast path). Let 2^-27 <= ax < 8, u = 2^-53, F the exact sin|r| or
// cos|r| of r = ax - k pi/2. Then |hi + lo - F| <= 2^-65.2 F. Proof, every
// rounding counted:
// Reduction. k <= 5. k*pio2_1 is exact (50 + 3 bits); a = ax - k*pio2_1 is
//   exact: for k = 0 it is ax, for k >= 1 ax >= 0.78 is a multiple of 2^-53,
//   so is k*pio2_1, and |a| < 1. b = k*pio2_2 is exact; two_sum is exact; c =
//   k*pio2_3 errs by <= 2^-156; pi/2 - pio2_1 - pio2_2 - pio2_3 < 2^-159 (k
//   times); lo = e - c errs by <= u (2^-53 |s| + 2^-103.5); fast_two_sum is
//   exact (|s| >= 2^-54 > |lo|). So r = rh + rl + eta, |eta| <= 2^-106 |r| +
//   2^-154.5, and since no double below 8 is nearer than 2^-53.86 to a
//   multiple of pi/2 (the nearest are the doubles of k pi/2, k = 1..5),
//   |eta| <= 2^-100.5 |r|, which moves sin|r| or cos|r| by <= 2^-100.5 F.
// Table step. |r| = a + d + t, a = j/128 (j <= 101), t = +-rl, |t| <= u |rh|.
//   d = |rh| - a is exact: j = 0 below 2^-8; above, a is a multiple of
//   ulp(|rh|) >= 2^-60 and |d| <= 2^-8 + 2^-52 < 2^53 ulp(|rh|).
//   delta = d + t, |delta| <= 2^-7.999. Table pairs err by <= 2^-106 of the
//   value. For j >= 1, F >= sin(2^-8 - 2^-52); Sa <= 2F and Ca|delta| <=
//   1.001F for the sine; Ca <= 1.415F for the cosine (F >= cos(pi/4 + 2^-50)).
// Polynomials. D = fl(d + t) = delta(1 + u'), z = fl(D*D): |z - delta^2| <=
//   3.01u delta^2. Qc (for cos delta - 1, degree 6) errs by <= 5.1u delta^2/2
//   + 2^-68 delta^2/2 + 2^-79.3 (dropped delta^8/8!) <= 2^-67.6. Pc (for
//   sin delta - delta, degree 7) errs by <= 8.1u |delta|^3/6 + |delta|
//   2^-82.5 (dropped delta^9/9!) <= 2^-68.5 |delta|.
// Sine, F = Sa + Ca delta + Sa Q + Ca P. Ch*d = p + pe and Sh + p = h + e0
//   exactly. Sh*Qc (table, Qc, product) errs <= Sa 2^-66.8 <= 2^-65.8 F; Ch*Pc
//   <= Ca|delta| 2^-68.1 <= 2^-68.1 F; their sum's rounding <= u 2^-15.7 F =
//   2^-68.7 F; the last add <= 2^-68.7 F; the small terms (Sl, Cl*d, Ch*t,
//   pe, e0, dropped Cl*t, table errors) with their roundings <= 2^-96 F.
//   Total <= 2^-65.2 F.
// Cosine, F = Ca - Sa delta + Ca Q - Sa P: the same terms give Ch*Qc <=
//   2^-66.3 F, Sh*Pc <= 2^-76 F, the two adds <= 2^-69.5 F each: <= 2^-65.9 F.
// The final fast_two_sum is exact (|h| >= |lo|), so hi + lo is the same sum.
inline kernel_result fast_kernel(double ax)
{
    const int k = static_cast<int>(ax * two_over_pi + 0.5);
    const double kd = k;
    const double a = ax - kd * pio2_1;
    double s, e;
    two_sum(a, -(kd * pio2_2), s, e);
    double rh, rl;
    fast_two_sum(s, e - kd * pio2_3, rh, rl);

    kernel_result out;
    out.quadrant = k & 3;
    out.r_negative = rh < 0;
    const double ur = out.r_negative ? -rh : rh;
    const double t = out.r_negative ? -rl : rl;
    // Below 2^-8, j = 0 even where ur * 128 + 0.5 rounds up to 1, so that d is exact.
    const int j = ur < 0x1p-8 ? 0 : static_cast<int>(ur * 128.0 + 0.5);
    const double d = ur - j * (1.0 / 128.0);
    const double* T = sin_cos_table[j];
    const double sh = T[0], sl = T[1], ch = T[2], cl = T[3];

    const double D = d + t;
    const double z = D * D;
    const double pc = D * z * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 - z * 0x1.a01a01a01a01ap-13));
    const double qc = z * (-0.5 + z * (0x1.5555555555555p-5 - z * 0x1.6c16c16c16c17p-10));

    double p, pe, h, e0;
    two_prod(ch, d, p, pe);
    two_sum(sh, p, h, e0);
    double lo = ((((sl + cl * d) + ch * t) + pe) + e0) + (sh * qc + ch * pc);
    fast_two_sum(h, lo, out.s_hi, out.s_lo);

    two_prod(sh, d, p, pe);
    two_sum(ch, -p, h, e0);
    lo = ((((cl - sl * d) - sh * t) - pe) + e0) + (ch * qc - sh * pc);
    fast_two_sum(h, lo, out.c_hi, out.c_lo);
    return out;
}

// The rounding test. By the lemma the exact value lies within 2^-65.2 |hi|
// of hi + lo; e = 2^-65 |hi| covers that and the rounding of lo -+ e (|lo| <=
// u|hi|, so it errs by <= 2^-105 |hi|). Round to nearest is monotonic, so if
// both ends round alike, so does the exact value.
constexpr double fast_bound = 0x1p-65;

inline bool fast_decided(double hi, double lo, double& result)
{
    const double e = (hi < 0 ? -hi : hi) * fast_bound;
    const double low = hi + (lo - e);
    const double high = hi + (lo + e);
    result = low;
    return low == high;
}

// ---------------------------------------------------------------- accurate path

// 2/pi in binary, 32 bits per word: word k holds bits 32k+1 .. 32k+32.
constexpr uint32_t two_over_pi_words[56] = {
#include "base/sine_cosine_two_over_pi.inc"
};
// pi/4 likewise.
constexpr uint32_t pi_over_4_words[20] = {
    0xc90fdaa2, 0x2168c234, 0xc4c6628b, 0x80dc1cd1, 0x29024e08, 0x8a67cc74, 0x020bbea6,
    0x3b139b22, 0x514a0879, 0x8e3404dd, 0xef9519b3, 0xcd3a431b, 0x302b0a6d, 0xf25f1437,
    0x4fe1356d, 0x6d51c245, 0xe485b576, 0x625e7ec6, 0xf44c42e9, 0xa637ed6b};

// Unsigned fixed point, w[0] the integer part, w[i] of weight 2^(-32 i).
template <int N>
struct fixed {
    uint32_t w[N + 1];
};

// a * b truncated to N words (error < 2^(-32N)); a, b < 2.
template <int N>
fixed<N> mul(const fixed<N>& a, const fixed<N>& b)
{
    uint64_t col[2 * N + 3] = {};  // col[m] has weight 2^(-32 (m - 1))
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j) {
            const uint64_t p = static_cast<uint64_t>(a.w[i]) * b.w[j];
            col[i + j + 1] += p & 0xffffffffu;
            col[i + j] += p >> 32;
        }
    for (int m = 2 * N + 2; m > 0; --m) {
        col[m - 1] += col[m] >> 32;
        col[m] &= 0xffffffffu;
    }
    fixed<N> r;
    for (int i = 0; i <= N; ++i)
        r.w[i] = static_cast<uint32_t>(col[i + 1]);
    return r;
}

// a / d truncated (error < 2^(-32N)), 0 < d < 2^32.
template <int N>
fixed<N> div_small(const fixed<N>& a, uint32_t d)
{
    fixed<N> r;
    uint64_t rem = 0;
    for (int i = 0; i <= N; ++i) {
        const uint64_t cur = (rem << 32) | a.w[i];
        r.w[i] = static_cast<uint32_t>(cur / d);
        rem = cur % d;
    }
    return r;
}

// 1 - a, exact, for a <= 1.
template <int N>
fixed<N> one_minus(const fixed<N>& a)
{
    fixed<N> r;
    int64_t borrow = 0;
    for (int i = N; i >= 0; --i) {
        int64_t v = (i == 0 ? 1 : 0) - static_cast<int64_t>(a.w[i]) - borrow;
        borrow = v < 0;
        r.w[i] = static_cast<uint32_t>(v + (borrow ? (int64_t{1} << 32) : 0));
    }
    return r;
}

// w[0..n-1] shifted left by s bits (0 <= s), zeros shifted in.
inline void shift_left(uint32_t* w, int n, int s)
{
    const int words = s / 32, bits = s % 32;
    for (int i = 0; i < n; ++i) {
        const uint64_t hi = i + words < n ? w[i + words] : 0;
        const uint64_t lo = i + words + 1 < n ? w[i + words + 1] : 0;
        w[i] = static_cast<uint32_t>(bits ? (hi << bits) | (lo >> (32 - bits)) : hi);
    }
}

// w[0..n-1] shifted right by s bits, truncated.
inline void shift_right(uint32_t* w, int n, int s)
{
    const int words = s / 32, bits = s % 32;
    for (int i = n - 1; i >= 0; --i) {
        const uint64_t lo = i - words >= 0 ? w[i - words] : 0;
        const uint64_t hi = i - words - 1 >= 0 ? w[i - words - 1] : 0;
        w[i] = static_cast<uint32_t>(bits ? (lo >> bits) | (hi << (32 - bits)) : lo);
    }
}

inline int leading_zeros(const uint32_t* w, int n)
{
    for (int i = 0; i < n; ++i)
        if (w[i])
            return 32 * i + std::countl_zero(w[i]);
    return 32 * n;
}

// Rounds R 2^E (R < 2, R > 2^-3) to the nearest double, if the relative
// error tolerance 2^(10 - 32N) cannot straddle a midpoint.
template <int N>
bool round_fixed(fixed<N> R, int E, double& result)
{
    const int lz = leading_zeros(R.w, N + 1);
    shift_left(R.w, N + 1, lz);
    // R 2^lz has its top bit at 2^31: 53 bits are w[0] and w[1] >> 11.
    const uint64_t m = (static_cast<uint64_t>(R.w[0]) << 21) | (R.w[1] >> 11);
    // The tail beyond them against half a unit, in units of the last word.
    uint32_t tail[N];
    tail[0] = R.w[1] & 0x7ffu;
    for (int i = 1; i < N; ++i)
        tail[i] = R.w[i + 1];
    const bool above = tail[0] >= 0x400u;
    // |tail - half|: subtract in the right order.
    uint32_t diff[N];
    int64_t borrow = 0;
    for (int i = N - 1; i >= 0; --i) {
        const int64_t h = i == 0 ? 0x400 : 0;
        int64_t v = above ? static_cast<int64_t>(tail[i]) - h - borrow
                          : h - static_cast<int64_t>(tail[i]) - borrow;
        borrow = v < 0;
        diff[i] = static_cast<uint32_t>(v + (borrow ? (int64_t{1} << 32) : 0));
    }
    // The tolerance 2^(10 - 32N) of R 2^lz (< 2^32) is 2^42 units of the last word.
    bool near = true;
    for (int i = 0; i < N - 2; ++i)
        near = near && diff[i] == 0;
    near = near && ((static_cast<uint64_t>(diff[N - 2]) << 32) | diff[N - 1]) <= (uint64_t{1} << 42);
    const uint64_t rounded = m + (above ? 1 : 0);
    result = static_cast<double>(rounded) * pow2(E - 21 - lz);
    return !near;
}

// Lemma (accurate path, N words of 32 bits, U = 2^(-32N)). For 2^-27 <= ax
// < 2^1024 the value R 2^E handed to round_fixed has relative error <= 2^6 U.
// Reduction: ax = m 2^(32q + s), M = m 2^s < 2^85; the words of 2/pi whose
//   products with M weigh 2^32 or more are multiples of 4 quadrants and are
//   skipped; those beyond word L + q (L = N + 6) are dropped, an error below
//   M 2^(-32(L+1)) <= 2^(85 - 32(N+7)) quadrants. The reduced |f| <= 1/2 is at
//   least 2^-62 (no double is nearer a multiple of pi/2 than 2^-61 radians,
//   the known worst case of the reduction; for ax < pi/4, f = ax 2/pi), so
//   the relative error is <= 2^(147 - 32(N+7)) < U/2^60.
// F (normalised |f|, truncated) errs by <= U; Y = F pi/4 by <= 2U more (the
//   constant and the product), Y normalised into [1/2, 1); z = Y^2 2^2E by
//   <= 3U (product, shift) + 2 (3U) Y. Horner for S = sin|y|/|y| and C =
//   cos|y|: each step truncates twice (division, product, < U each) and
//   multiplies the inner error by z/((2n)(2n+1)) <= 0.31, so S and C err by
//   <= 3U/(1 - 0.31) + z's error <= 11U; the series is cut where its next term
//   is below 2^(-32N - 40). sin|y| = Y S 2^E errs by <= U + 3U + 11U/0.89; S
//   >= 0.89, C >= 0.70, so the relative error is <= 2^5 U < 2^6 U.
// round_fixed's tolerance is 2^10 U. Its failure means the exact value lies
//   within 2^(10 - 32N) of a midpoint; then the next width is tried.
template <int N>
bool accurate(double ax, bool want_cos, double& result)
{
    constexpr int L = N + 6;
    const uint64_t bits = bit_copy<uint64_t>(ax);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;  // ax = m 2^e
    const int q = e >= 0 ? e / 32 : -((-e + 31) / 32);
    const int s = e - 32 * q;
    const uint64_t mlo = m << s, mhi = s ? m >> (64 - s) : 0;
    const uint32_t mw[3] = {static_cast<uint32_t>(mlo), static_cast<uint32_t>(mlo >> 32),
                            static_cast<uint32_t>(mhi)};

    // ax 2/pi modulo 4: acc[0] integer, acc[i] weight 2^(-32 i).
    uint64_t acc[L + 2] = {};
    for (int k = q - 3 > 0 ? q - 3 : 0; k <= L + q && k < 56; ++k)
        for (int jj = 0; jj < 3; ++jj) {
            const int idx = k + 1 - q - jj;
            const uint64_t p = static_cast<uint64_t>(mw[jj]) * two_over_pi_words[k];
            if (idx >= 0 && idx <= L + 1)
                acc[idx] += p & 0xffffffffu;
            if (idx - 1 >= 0 && idx - 1 <= L + 1)
                acc[idx - 1] += p >> 32;
        }
    for (int i = L + 1; i > 0; --i) {
        acc[i - 1] += acc[i] >> 32;
        acc[i] &= 0xffffffffu;
    }
    int quadrant = static_cast<int>(acc[0] & 3);
    uint32_t f[L + 1];
    for (int i = 0; i < L + 1; ++i)
        f[i] = static_cast<uint32_t>(acc[i + 1]);
    bool negative = false;
    if (f[0] >> 31) {  // f >= 1/2: the next quadrant, f - 1
        quadrant = (quadrant + 1) & 3;
        negative = true;
        uint64_t carry = 1;
        for (int i = L; i >= 0; --i) {
            const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(~f[i])) + carry;
            f[i] = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
    }
    const int sh = leading_zeros(f, L + 1);
    if (sh >= 32 * (L + 1) - 32 * N) {  // cannot happen (see the lemma)
        result = 0;
        return false;
    }
    shift_left(f, L + 1, sh);
    fixed<N> F, P;
    F.w[0] = P.w[0] = 0;
    for (int i = 1; i <= N; ++i) {
        F.w[i] = f[i - 1];
        P.w[i] = pi_over_4_words[i - 1];
    }
    // |y| = |f| pi/2 = F pi/4 2^(1 - sh) = Y 2^E.
    fixed<N> Y = mul(F, P);
    int E = 1 - sh;
    if (!(Y.w[1] >> 31)) {
        shift_left(Y.w, N + 1, 1);
        E -= 1;
    }
    fixed<N> z = mul(Y, Y);
    shift_right(z.w, N + 1, -2 * E);

    const bool use_sin = (quadrant & 1) == (want_cos ? 1 : 0);
    const bool minus = want_cos ? (quadrant == 1 || quadrant == 2) != (use_sin && negative)
                                : (quadrant >= 2) != (use_sin && negative);
    constexpr int terms = 4 * N + 2;
    fixed<N> t{};
    t.w[0] = 1;
    fixed<N> R;
    int RE;
    if (use_sin) {
        for (int n = terms; n >= 1; --n)
            t = one_minus(mul(div_small(z, static_cast<uint32_t>((2 * n) * (2 * n + 1))), t));
        R = mul(Y, t);
        RE = E;
    } else {
        for (int n = terms; n >= 1; --n)
            t = one_minus(mul(div_small(z, static_cast<uint32_t>((2 * n - 1) * (2 * n))), t));
        R = t;
        RE = 0;
    }
    const bool decided = round_fixed(R, RE, result);
    if (minus)
        result = -result;
    return decided;
}

// sin or cos of ax >= 2^-27 (finite): 256 bits, then 512. Lindemann: sin and
// cos of a nonzero double are transcendental, never a midpoint, and the known
// worst cases of doubles lie far above 2^-246, so the second width is a
// safety net that the tests never reach.
double accurate_value(double ax, bool want_cos)
{
    double r;
    if (accurate<8>(ax, want_cos, r))
        return r;
    accurate<16>(ax, want_cos, r);
    return r;
}

inline bool tiny_or_special(double x, double* s, double* c)
{
    const uint64_t bits = bit_copy<uint64_t>(x) & ~(uint64_t{1} << 63);
    if (bits >= 0x7ff0000000000000u) {  // inf, NaN
        if (s) *s = x - x;
        if (c) *c = x - x;
        return true;
    }
    // |x| < 2^-27: |sin x - x| < |x|^3/6 < 2^-54.5 |x|, below half an ulp
    // of x even where x is a power of two; 1 - cos x < 2^-55, below half the
    // spacing 2^-53 under 1. Subnormals and zeros keep their sign.
    if (bits < 0x3e40000000000000u) {
        if (s) *s = x;
        if (c) *c = 1.0;
        return true;
    }
    return false;
}

}  // namespace

void own_sincos(double x, double* s, double* c)
{
    if (tiny_or_special(x, s, c))
        return;
    const bool x_negative = x < 0;
    const double ax = x_negative ? -x : x;
    if (ax >= fast_limit) {
        if (s) *s = x_negative ? -accurate_value(ax, false) : accurate_value(ax, false);
        if (c) *c = accurate_value(ax, true);
        return;
    }
    const kernel_result k = fast_kernel(ax);
    if (s) {
        // sin(ax) by quadrant: sin r, cos r, -sin r, -cos r.
        const bool use_sin = (k.quadrant & 1) == 0;
        double v;
        if (!(use_sin ? fast_decided(k.s_hi, k.s_lo, v) : fast_decided(k.c_hi, k.c_lo, v)))
            v = accurate_value(ax, false);
        else if ((k.quadrant >= 2) != (use_sin && k.r_negative))
            v = -v;
        *s = x_negative ? -v : v;
    }
    if (c) {
        // cos(ax) by quadrant: cos r, -sin r, -cos r, sin r.
        const bool use_sin = (k.quadrant & 1) == 1;
        double v;
        if (!(use_sin ? fast_decided(k.s_hi, k.s_lo, v) : fast_decided(k.c_hi, k.c_lo, v)))
            v = accurate_value(ax, true);
        else if ((k.quadrant == 1 || k.quadrant == 2) != (use_sin && k.r_negative))
            v = -v;
        *c = v;
    }
}

double own_sin(double x)
{
    double s;
    own_sincos(x, &s, nullptr);
    return s;
}

double own_cos(double x)
{
    double c;
    own_sincos(x, nullptr, &c);
    return c;
}
