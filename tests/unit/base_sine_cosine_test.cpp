// own_sin, own_cos and own_sincos against MPFR's correctly rounded sine and
// cosine, bit for bit.
#include "base/sine_cosine.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "base_sine_cosine_hard_cases.h"

namespace {

double mpfr_value(double x, bool cosine)
{
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    if (cosine)
        mpfr_cos(v, v, MPFR_RNDN);
    else
        mpfr_sin(v, v, MPFR_RNDN);
    const double r = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// Checks own_sincos, own_sin and own_cos at x; counts and shows the first misses.
struct checker {
    long misses = 0;
    void check(double x)
    {
        double s, c;
        own_sincos(x, &s, &c);
        const double want_s = mpfr_value(x, false), want_c = mpfr_value(x, true);
        const bool ok = bits(s) == bits(want_s) && bits(c) == bits(want_c) &&
                        bits(own_sin(x)) == bits(want_s) && bits(own_cos(x)) == bits(want_c);
        if (!ok && ++misses <= 5)
            ADD_FAILURE() << std::hexfloat << "x = " << x << ": sin " << s << " want " << want_s
                          << ", cos " << c << " want " << want_c;
    }
};

long random_cases()
{
    const char* v = std::getenv("ZANTIRO_SINE_CASES");
    return v ? std::atol(v) : 1000000;
}

TEST(SineCosine, RandomArgumentsOfTheSweepRange)
{
    std::mt19937_64 gen(20240917);
    std::uniform_real_distribution<double> angle(0.0, 6.3);
    checker c;
    for (long i = 0, n = random_cases(); i < n; ++i)
        c.check(angle(gen));
    EXPECT_EQ(c.misses, 0);
}

// The sweep's angles: t grows by the step in extended precision, rounded to a
// double, while t <= 360.0f; the argument is t * 0.01745329251994 rounded
// first to the 64-bit extended significand, then to double.
double extended_then_double(double a, double b, bool product)
{
    mpfr_t x, y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 64);
    mpfr_set_d(x, a, MPFR_RNDN);
    mpfr_set_d(y, b, MPFR_RNDN);
    if (product)
        mpfr_mul(x, x, y, MPFR_RNDN);
    else
        mpfr_add(x, x, y, MPFR_RNDN);
    const double r = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_clear(y);
    return r;
}

TEST(SineCosine, EveryArgumentOfTheSweepAtStepOneHundredth)
{
    checker c;
    long count = 0;
    for (double t = 0.0; !(t > static_cast<double>(360.0f)); ++count) {
        c.check(extended_then_double(t, 0.01745329251994, true));
        const double next = extended_then_double(0.01, t, false);
        if (!(next > t))
            break;
        t = next;
    }
    EXPECT_EQ(count, 36001);
    EXPECT_EQ(c.misses, 0);
}

TEST(SineCosine, HardCasesNearMidpoints)
{
    long misses = 0;
    for (const hard_case& h : hard_cases) {
        const double got = h.cosine ? own_cos(h.x) : own_sin(h.x);
        double s, c;
        own_sincos(h.x, &s, &c);
        const double want = mpfr_value(h.x, h.cosine);
        if (bits(got) != bits(want) || bits(h.cosine ? c : s) != bits(want))
            ++misses;
        EXPECT_EQ(bits(got), bits(want)) << std::hexfloat << (h.cosine ? "cos " : "sin ") << h.x;
    }
    EXPECT_EQ(misses, 0);
}

// Arguments next to multiples of pi/2, where the reduction cancels most bits:
// the doubles nearest k pi/2 and their neighbours, for small k and for k up
// to 2^60, and the double nearest a multiple of pi/2 of all.
TEST(SineCosine, NearMultiplesOfHalfPi)
{
    mpfr_t v;
    mpfr_init2(v, 2000);
    checker c;
    const double ks[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 1000, 12345678, 0x1p30, 0x1p40 + 3, 0x1p60 + 0x1p8};
    for (double k : ks) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_d(v, v, k / 2, MPFR_RNDN);
        double x = mpfr_get_d(v, MPFR_RNDN);
        for (int i = 0; i < 20; ++i)
            x = std::nextafter(x, 0.0);
        for (int i = 0; i < 41; ++i, x = std::nextafter(x, INFINITY)) {
            c.check(x);
            c.check(-x);
        }
    }
    mpfr_clear(v);
    c.check(6381956970095103.0 * 0x1p797);
    EXPECT_EQ(c.misses, 0);
}

TEST(SineCosine, TinyArgumentsAndSignedZero)
{
    checker c;
    const double xs[] = {0x1p-1074, 3 * 0x1p-1074, DBL_MIN, std::nextafter(DBL_MIN, 0.0), 1e-300, 0x1p-100,
                         0x1p-27, std::nextafter(0x1p-27, 0.0), std::nextafter(0x1p-27, 1.0), 0x1p-26,
                         std::nextafter(0x1p-26, 0.0), 0x1.fffffffffffffp-27, 0x1p-20, 1e-8, 0x1p-8,
                         std::nextafter(0x1p-8, 0.0), 1.0 / 256 + 0x1p-60};
    for (double x : xs) {
        c.check(x);
        c.check(-x);
    }
    std::mt19937_64 gen(7);
    for (int i = 0; i < 20000; ++i) {  // every exponent from subnormals to 2^-5
        const uint64_t b = (gen() % (uint64_t{1018} << 52)) | (i & 1 ? uint64_t{1} << 63 : 0);
        c.check(std::bit_cast<double>(b));
    }
    EXPECT_EQ(c.misses, 0);
    EXPECT_EQ(bits(own_sin(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(own_sin(0.0)), bits(0.0));
    EXPECT_EQ(own_cos(-0.0), 1.0);
    double s, co;
    own_sincos(-0.0, &s, &co);
    EXPECT_EQ(bits(s), bits(-0.0));
    EXPECT_EQ(co, 1.0);
}

TEST(SineCosine, LargeAndNegativeArguments)
{
    checker c;
    const double xs[] = {8.0, std::nextafter(8.0, 0.0), 10.0, 1e6, 1e22, 0x1p52, 0x1p1023, DBL_MAX,
                         std::nextafter(DBL_MAX, 0.0), -6.3, -1e22};
    for (double x : xs) {
        c.check(x);
        c.check(-x);
    }
    std::mt19937_64 gen(11);
    for (int i = 0; i < 100000; ++i) {  // every finite double equally likely by exponent
        const uint64_t b = gen() % 0x7ff0000000000000u | (i & 1 ? uint64_t{1} << 63 : 0);
        c.check(std::bit_cast<double>(b));
    }
    EXPECT_EQ(c.misses, 0);
}

TEST(SineCosine, InfinityAndNanGiveNan)
{
    for (double x : {INFINITY, -INFINITY, NAN, -NAN}) {
        double s, c;
        own_sincos(x, &s, &c);
        EXPECT_TRUE(std::isnan(s));
        EXPECT_TRUE(std::isnan(c));
        EXPECT_TRUE(std::isnan(own_sin(x)));
        EXPECT_TRUE(std::isnan(own_cos(x)));
    }
}

}  // namespace
