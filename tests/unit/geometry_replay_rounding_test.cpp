// The replay's followed roundings of the extended format against exact
// rationals: each 64-bit operation's double-double result within the error
// it claims, and every rounding it calls certain the format's rounding to
// nearest, ties to even, of every value within that error.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "geometry/sweep_pivot_scalar_lane.h"
#include "geometry/sweep_replay_decide.h"

namespace {

typedef pivot_scalar_lane lane;
typedef replay_dd<lane> dd;

mpq_class exact(dd v)
{
    return mpq_class(v.h) + mpq_class(v.l);
}

// floor(log2 |x|) for x != 0.
long binade_exponent(const mpq_class& x)
{
    const mpq_class a = abs(x);
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 2));
    mpq_class p(1);
    if (e >= 0)
        mpq_mul_2exp(p.get_mpq_t(), p.get_mpq_t(), static_cast<unsigned long>(e));
    else
        mpq_div_2exp(p.get_mpq_t(), p.get_mpq_t(), static_cast<unsigned long>(-e));
    return a >= p ? e : e - 1;
}

mpq_class scaled(mpq_class x, long e)
{
    if (e >= 0)
        mpq_mul_2exp(x.get_mpq_t(), x.get_mpq_t(), static_cast<unsigned long>(e));
    else
        mpq_div_2exp(x.get_mpq_t(), x.get_mpq_t(), static_cast<unsigned long>(-e));
    return x;
}

// x rounded to 64 significant bits, to nearest, ties to even: the x87's.
mpq_class round64(const mpq_class& x)
{
    if (x == 0)
        return 0;
    const long e = binade_exponent(x);
    const mpq_class s = scaled(abs(x), 63 - e);
    mpz_class n = s.get_num() / s.get_den();
    const mpq_class fraction = s - mpq_class(n);
    if (fraction > mpq_class(1, 2) || (fraction == mpq_class(1, 2) && mpz_odd_p(n.get_mpz_t())))
        ++n;
    const mpq_class r = scaled(mpq_class(n), e - 63);
    return x < 0 ? mpq_class(-r) : r;
}

// m 2^k as a normalised h + l.
dd of_significand(uint64_t m, int k)
{
    return replay_normal<lane>(
        {std::ldexp(static_cast<double>(m >> 11), k + 11), std::ldexp(static_cast<double>(m & 0x7ff), k)});
}

// A random value of 64 significant bits as a normalised h + l, exponent in
// [-e, e].
dd random64(std::mt19937_64& rng, int e)
{
    const uint64_t m = rng() | (uint64_t{1} << 63);
    const int k = static_cast<int>(rng() % static_cast<uint64_t>(2 * e + 1)) - e;
    dd v = of_significand(m, k);
    if (rng() & 1)
        v = {-v.h, -v.l};
    return v;
}

TEST(ReplayRounding, ProductsSumsAndQuotientsWithinTheirErrors)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const dd a = random64(rng, 40);
        dd b = random64(rng, 40);
        if (i % 4 == 0)  // cancellation: b within a few units of -a
            b = replay_normal<lane>({-a.h, -a.l + std::ldexp(static_cast<double>(rng() % 4096) - 2048.0,
                                                            std::ilogb(a.h) - 63)});
        double eps = 0;
        const dd p = replay_product64<lane>(a, b, &eps);
        ASSERT_LE(abs(exact(p) - exact(a) * exact(b)), mpq_class(eps)) << i;
        const dd s = replay_sum64<lane>(a, b, &eps);
        ASSERT_LE(abs(exact(s) - (exact(a) + exact(b))), mpq_class(eps)) << i;
        if (b.h == 0)
            continue;
        const dd q = replay_quotient<lane>(a, b);
        ASSERT_LE(abs(exact(q) - exact(a) / exact(b)), abs(mpq_class(q.h)) * scaled(mpq_class(1), -101)) << i;
    }
}

TEST(ReplayRounding, CertainRoundingsAsTheExtendedFormat)
{
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> cell(-1024, 1023);
    for (int i = 0; i < 200000; ++i) {
        // h, a power of two a quarter of the time, and l near a midpoint of
        // the 64-bit grid (or on it), within about eps of it.
        double h = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, static_cast<int>(rng() % 80) - 40);
        if (i % 4 == 0)
            h = std::ldexp(1.0, std::ilogb(h));
        if (rng() & 1)
            h = -h;
        const double grid = std::ldexp(1.0, std::ilogb(h) - 63);
        const double offset = std::ldexp(static_cast<double>(rng() % 64) - 32.0, -static_cast<int>(rng() % 40) - 1);
        double l = (cell(rng) + (i % 3 == 0 ? 0.0 : 0.5) + offset) * grid;
        if (i % 8 == 1)
            l = (cell(rng) + 0.5) * grid;  // a tie, or half the grid below a power of two
        const dd v = replay_normal<lane>({h, l});
        const double eps = i % 5 == 0 ? 0.0 : std::ldexp(static_cast<double>(rng() % 64), -static_cast<int>(rng() % 40) - 6) * grid;
        lane::mask certain = false;
        const dd r = replay_round64<lane>(v, eps, &certain);
        if (!certain)
            continue;
        const mpq_class x = exact(v), e(eps);
        ASSERT_EQ(exact(r), round64(x)) << i << " h " << v.h << " l " << v.l << " eps " << eps;
        ASSERT_EQ(round64(x - e), round64(x)) << i;
        ASSERT_EQ(round64(x + e), round64(x)) << i;
    }
}

// Quotients of 64-bit values within about 2^-120 of a tie of 65 bits (no
// quotient is one): a b = 2^64 (2j + 1) b + r for odd b and a small odd r,
// solved for 2j + 1 modulo 2^64. Where replay_over64 calls the rounding
// certain it is the format's.
TEST(ReplayRounding, QuotientsNearATie)
{
    __extension__ typedef unsigned __int128 u128;
    std::mt19937_64 rng(13);
    int certain_count = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t b = (rng() >> 2) | (uint64_t{1} << 63) | 1;
        uint64_t inverse = b;  // b's inverse modulo 2^64 by Newton's steps
        for (int k = 0; k < 6; ++k)
            inverse *= 2 - b * inverse;
        const int64_t r = static_cast<int64_t>(rng() % 64) * 2 - 63;
        const uint64_t t = static_cast<uint64_t>(-r) * inverse;  // (2j + 1) b = -r mod 2^64
        const u128 m = (static_cast<u128>(t) + (static_cast<u128>(1) << 64)) * b;
        const u128 n = r < 0 ? m - static_cast<u128>(-r) : m + static_cast<u128>(r);
        const u128 a = n >> 64;
        if ((a >> 64) != 0)
            continue;
        const dd A = of_significand(static_cast<uint64_t>(a), -63), B = of_significand(b, -63);
        lane::mask certain = true;
        const dd q = replay_over64<lane>(A, B, &certain);
        if (!certain)
            continue;
        ++certain_count;
        ASSERT_EQ(exact(q), round64(exact(A) / exact(B))) << i << " r " << r;
    }
    // Most are a few units of 2^-127 from the tie: within the quotient's
    // error, hence uncertain.
    EXPECT_LT(certain_count, 20000 / 2);
}

}  // namespace
