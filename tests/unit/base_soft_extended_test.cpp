// The software extended format against the x87 hardware: every operation
// over random operands of every class, over operands whose exact result lies
// on or next to a rounding tie, and in chains of the program's own
// expression shapes. ZANTIRO_SOFT_CASES multiplies the number of cases,
// ZANTIRO_SOFT_SEED changes the operands.
#include "base/soft_extended.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

static_assert(__LDBL_MANT_DIG__ == 64, "the oracle is the x87 long double");

namespace {

__extension__ typedef unsigned __int128 u128;

long double hard(soft_extended a)
{
    long double r = 0;
    std::memcpy(&r, &a.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&r) + 8, &a.sign_exponent, 2);
    return r;
}

soft_extended soft(long double v)
{
    soft_extended r;
    std::memcpy(&r.significand, &v, 8);
    std::memcpy(&r.sign_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return r;
}

soft_extended make(bool negative, int field, uint64_t significand)
{
    return soft_x87::make(negative, field, significand);
}

uint64_t scale()
{
    const char* s = std::getenv("ZANTIRO_SOFT_CASES");
    return s != nullptr && std::atoll(s) > 0 ? std::strtoull(s, nullptr, 10) : 1;
}

uint64_t seed()
{
    const char* s = std::getenv("ZANTIRO_SOFT_SEED");
    return s != nullptr ? std::strtoull(s, nullptr, 10) : 17;
}

// Counts the operations and the disagreements, and prints the first few.
struct tally {
    const char* name;
    uint64_t operations = 0;
    uint64_t failures = 0;

    void check(bool same, soft_extended a, soft_extended b, uint64_t got, uint64_t want)
    {
        ++operations;
        if (same)
            return;
        if (++failures <= 5)
            std::printf("%s: %04x:%016" PRIx64 ", %04x:%016" PRIx64 " gives %016" PRIx64
                        " instead of %016" PRIx64 "\n",
                        name, a.sign_exponent, a.significand, b.sign_exponent, b.significand, got,
                        want);
    }
    void check(soft_extended got, soft_extended want, soft_extended a, soft_extended b)
    {
        check(got.significand == want.significand && got.sign_exponent == want.sign_exponent, a, b,
              got.significand ^ (uint64_t(got.sign_exponent) << 48),
              want.significand ^ (uint64_t(want.sign_exponent) << 48));
    }
    ~tally()
    {
        std::printf("%-22s %12" PRIu64 " operations\n", name, operations);
        EXPECT_EQ(failures, 0u) << name;
    }
};

uint64_t bits(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, 8);
    return b;
}

struct generator {
    std::mt19937_64 rng{seed()};

    uint64_t below(uint64_t n) { return rng() % n; }

    // Significands with long runs of equal bits and near powers of two, where
    // carries and ties come from, as well as plain random ones.
    uint64_t pattern()
    {
        switch (below(6)) {
        case 0: {
            uint64_t m = 0;
            bool one = below(2) != 0;
            for (int pos = 64; pos > 0;) {
                const int len = 1 + static_cast<int>(below(pos < 24 ? pos : 24));
                if (one)
                    m |= (len == 64 ? ~uint64_t(0) : ((uint64_t(1) << len) - 1)) << (pos - len);
                pos -= len;
                one = !one;
            }
            return m;
        }
        case 1: return soft_x87::top_bit | (below(2) ? 1 : 0) | (below(2) ? uint64_t(1) << below(64) : 0);
        case 2: return ~uint64_t(0) << below(4) ^ (below(2) ? uint64_t(1) << below(64) : 0);
        default: return rng();
        }
    }

    int field_near(int field, int spread)
    {
        int f = field + static_cast<int>(below(2 * spread + 1)) - spread;
        return f < 1 ? 1 : f > 0x7ffe ? 0x7ffe : f;
    }

    soft_extended normal(int field) { return make(below(2), field, pattern() | soft_x87::top_bit); }

    // Any value the x87 produces: zeros, denormals, normals of every
    // exponent (most near 1, some at the ends of the range), infinities, NaNs.
    soft_extended any()
    {
        const uint64_t c = below(100);
        if (c < 3)
            return make(below(2), 0, 0);
        if (c < 6)
            return soft_x87::infinity(below(2));
        if (c < 9) { // mostly quiet, some signalling
            const uint64_t payload = pattern() >> 2 | (below(3) ? soft_x87::quiet_bit : 1);
            return make(below(2), 0x7fff, soft_x87::top_bit | payload);
        }
        if (c < 14) {
            const uint64_t m = pattern() >> (1 + below(63));
            return make(below(2), 0, m == 0 ? 1 : m);
        }
        if (c < 24)
            return normal(below(2) ? field_near(1, 80) : field_near(0x7ffe, 80));
        if (c < 40)
            return normal(1 + static_cast<int>(below(0x7ffe)));
        return normal(field_near(soft_x87::bias, 70));
    }

    // A second operand: a itself or its negation, any value, or one whose
    // exponent is close to a's, so that sums cancel and round in every position.
    soft_extended partner(soft_extended a)
    {
        if (below(10) == 0)
            return below(2) ? a : -a;
        const int f = soft_x87::field(a);
        if (below(5) < 2 || f == 0 || f == 0x7fff)
            return any();
        soft_extended b = normal(field_near(f, below(3) ? 70 : 140));
        if (below(4) == 0)
            b.significand = (a.significand ^ (uint64_t(1) << below(63)) ^ (below(2) ? 1 : 0)) | soft_x87::top_bit;
        return b;
    }

    // An odd number of exactly n bits.
    uint64_t odd_bits(int n)
    {
        uint64_t m = n == 64 ? rng() : rng() & ((uint64_t(1) << n) - 1);
        return m | 1 | (uint64_t(1) << (n - 1));
    }
};

// m * 2^exponent in *out, when it is a normal extended value.
bool normalised(bool negative, int64_t exponent, uint64_t m, soft_extended* out)
{
    if (m == 0)
        return false;
    const int shift = std::countl_zero(m);
    const int64_t field = exponent + 63 - shift + soft_x87::bias;
    if (field < 1 || field > 0x7ffe)
        return false;
    *out = make(negative, static_cast<int>(field), m << shift);
    return true;
}

void check_add_sub_mul_div(tally* t, soft_extended a, soft_extended b)
{
    const long double x = hard(a), y = hard(b);
    t[0].check(a + b, soft(x + y), a, b);
    t[1].check(a - b, soft(x - y), a, b);
    t[2].check(a * b, soft(x * y), a, b);
    t[3].check(a / b, soft(x / y), a, b);
}

TEST(SoftExtended, ArithmeticOverEveryClassOfOperand)
{
    generator g;
    tally t[4] = {{"add"}, {"subtract"}, {"multiply"}, {"divide"}};
    tally root{"square root"}, sign{"negate and fabs"};
    const uint64_t n = 400000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const soft_extended a = g.any();
        check_add_sub_mul_div(t, a, g.partner(a));
        root.check(sqrt(a), soft(std::sqrt(hard(a))), a, a);
        sign.check(-a, soft(-hard(a)), a, a);
        sign.check(fabs(a), soft(std::fabs(hard(a))), a, a);
    }
}

TEST(SoftExtended, ComparisonsOverEveryClassOfOperand)
{
    generator g;
    tally t{"compare"};
    const uint64_t n = 300000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const soft_extended a = g.any();
        soft_extended b = g.partner(a);
        const uint64_t c = g.below(8);
        if (c == 0)
            b = a;
        else if (c == 1)
            b = -a;
        const long double x = hard(a), y = hard(b);
        const unsigned got = (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 |
                             (a > b) << 4 | (a >= b) << 5;
        const unsigned want = (x == y) | (x != y) << 1 | (x < y) << 2 | (x <= y) << 3 |
                              (x > y) << 4 | (x >= y) << 5;
        t.check(got == want, a, b, got, want);
    }
}

// Exact results on a tie or a unit of the 128-bit product away from one:
// odd factors of 64 to 67 bits together, at every exponent.
TEST(SoftExtended, ProductsOnAndNextToTies)
{
    generator g;
    tally t[4] = {{"add (ties)"}, {"subtract (ties)"}, {"multiply (ties)"}, {"divide (ties)"}};
    const uint64_t n = 200000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const int total = 64 + static_cast<int>(g.below(4));
        const int n1 = 1 + static_cast<int>(g.below(63));
        const int n2 = total - n1 > 64 ? 64 : total - n1;
        const uint64_t m1 = g.odd_bits(n1), m2 = g.odd_bits(n2);
        // Mostly near 1, some with products in the denormal range or near overflow.
        const int64_t spread = g.below(4) == 0 ? 16445 : 40;
        const int64_t e1 = static_cast<int64_t>(g.below(2 * spread)) - spread;
        int64_t e2 = static_cast<int64_t>(g.below(80)) - 40;
        if (g.below(8) == 0)
            e2 = -16445 - e1 - 64 + static_cast<int64_t>(g.below(140)); // denormal products
        soft_extended a, b;
        if (normalised(g.below(2), e1, m1, &a) && normalised(g.below(2), e2, m2, &b))
            check_add_sub_mul_div(t, a, b);
    }
}

// Sparse factors (two or three bits) whose product falls below the normal
// range: the bits shifted out onto the denormal grid decide ties there.
TEST(SoftExtended, SparseProductsInTheDenormalRange)
{
    generator g;
    tally t{"multiply (denormal)"};
    const uint64_t n = 200000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t m[2];
        for (uint64_t& f : m)
            f = soft_x87::top_bit | uint64_t(1) << g.below(63) | (g.below(2) ? 1 : 0);
        const int fa = 1 + static_cast<int>(g.below(200));
        const int fb = soft_x87::bias - fa - static_cast<int>(g.below(72));
        if (fb < 1)
            continue;
        const soft_extended a = make(g.below(2), fa, m[0]), b = make(g.below(2), fb, m[1]);
        t.check(a * b, soft(hard(a) * hard(b)), a, b);
    }
}

// Sums whose smaller operand is half a unit of the larger's last place,
// give or take its own last bits, so that the sum sits on a tie or beside it.
TEST(SoftExtended, SumsOnAndNextToTies)
{
    generator g;
    tally t[4] = {{"add (half ulp)"}, {"subtract (half ulp)"}, {"multiply (half ulp)"},
                  {"divide (half ulp)"}};
    const uint64_t n = 200000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const int fa = g.below(6) == 0 ? 1 + static_cast<int>(g.below(0x7ffe)) : g.field_near(soft_x87::bias, 60);
        const soft_extended a = g.normal(fa);
        const int fb = fa - 64 - static_cast<int>(g.below(3)) + 1;
        if (fb < 1)
            continue;
        uint64_t m = soft_x87::top_bit;
        switch (g.below(4)) {
        case 0: break;
        case 1: m |= 1; break;
        case 2: m = ~uint64_t(0); break;
        default: m |= g.rng() >> (1 + g.below(63)); break;
        }
        check_add_sub_mul_div(t, a, make(g.below(2), fb, m));
    }
}

// Quotients next to a tie: a = b * (q + half a unit) in two roundings, so
// a / b lies within a few units of 2^-128 of the midpoint after q.
TEST(SoftExtended, QuotientsNextToTies)
{
    generator g;
    tally t{"divide (near tie)"};
    const uint64_t n = 300000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const long double q = hard(make(false, soft_x87::bias, g.pattern() | soft_x87::top_bit));
        const long double half = hard(make(false, soft_x87::bias - 64, soft_x87::top_bit));
        const long double b = hard(g.normal(g.field_near(soft_x87::bias, 40)));
        long double a = b * q + b * half;
        if (g.below(2))
            a = std::nextafter(a, g.below(2) ? 0.0L : 4.0L * a);
        t.check(soft(a) / soft(b), soft(a / b), soft(a), soft(b));
    }
}

// A root of s modulo 2^66 for s = 1 modulo 8, lifted a bit at a time.
u128 root_modulo(u128 s)
{
    const u128 mask = (u128(1) << 66) - 1;
    u128 r = 1;
    for (int k = 3; k < 66; ++k)
        if (((r * r - s) >> k & 1) != 0)
            r += u128(1) << (k - 1);
    return r & mask;
}

// Radicands whose root lies within a tiny fraction of a unit of a midpoint:
// T^2 = N * 2^66 + s for an odd 65-bit T and a small s, so sqrt(N) is just
// below the midpoint T / 2 and sqrt(N + 1) just above. Exact squares and
// their neighbours as well.
TEST(SoftExtended, RootsOnAndNextToTies)
{
    generator g;
    tally t{"square root (ties)"};
    const uint64_t n = 50000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        const u128 s = 8 * (1 + g.below(1u << 20)) + 1;
        u128 r = root_modulo(s) & ((u128(1) << 65) - 1);
        if (r < (u128(1) << 64))
            r = (u128(1) << 65) - r;
        // T^2 = N * 2^66 + s; the product overflows 128 bits, so in halves.
        const u128 lo = (r & ((u128(1) << 64) - 1)), hi = r >> 64; // r = hi * 2^64 + lo, hi = 1
        const u128 square_over_64 = hi * hi * (u128(1) << 64) + 2 * hi * lo + ((lo * lo) >> 64);
        const uint64_t radicand = static_cast<uint64_t>(square_over_64 >> 2);
        const int64_t exponent = 2 * (static_cast<int64_t>(g.below(16000)) - 8000);
        soft_extended a;
        for (uint64_t m : {radicand, radicand + 1})
            if (normalised(false, exponent, m, &a))
                t.check(sqrt(a), soft(std::sqrt(hard(a))), a, a);
        const uint64_t root = g.rng() >> 32 | uint64_t(1) << 31;
        for (uint64_t m : {root * root - 1, root * root, root * root + 1})
            if (normalised(false, exponent + static_cast<int64_t>(g.below(2)), m, &a))
                t.check(sqrt(a), soft(std::sqrt(hard(a))), a, a);
    }
}

TEST(SoftExtended, ConversionsFromDoublesFloatsAndIntegers)
{
    generator g;
    tally t{"from double/float/int"};
    const uint64_t n = 300000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t b = g.rng();
        const uint64_t db = g.below(4) != 0 ? b // denormals, infinities and NaNs, signalling ones too
                            : (b & 0x800fffffffffffff) | (g.below(2) ? 0x7ff0000000000000 : 0);
        double d = 0;
        std::memcpy(&d, &db, 8);
        t.check(soft_extended(d), soft(static_cast<long double>(d)), soft(d), soft(d));
        float f = 0;
        const uint32_t fb = static_cast<uint32_t>(g.below(4) == 0 ? (b & 0x807fffff) | (g.below(2) ? 0x7f800000 : 0) : b);
        std::memcpy(&f, &fb, 4);
        t.check(soft_extended(f), soft(static_cast<long double>(f)), soft(f), soft(f));
        const int64_t i64 = static_cast<int64_t>(g.below(3) == 0 ? b >> g.below(64) : b);
        const int64_t extremes[] = {INT64_MIN, INT64_MAX, 0, -1, i64};
        const int64_t v = extremes[g.below(5)];
        t.check(soft_extended(v), soft(static_cast<long double>(v)), soft(0.0), soft(0.0));
        const int32_t v32 = static_cast<int32_t>(v);
        t.check(soft_extended(v32), soft(static_cast<long double>(v32)), soft(0.0), soft(0.0));
        const int16_t v16 = static_cast<int16_t>(v);
        t.check(soft_extended(v16), soft(static_cast<long double>(v16)), soft(0.0), soft(0.0));
    }
}

// The double nearest an extended value, the x87 store: over every class,
// and on and next to the tie at every position of the double's denormal
// range, at the top of its range and in between.
TEST(SoftExtended, ConversionToDouble)
{
    generator g;
    tally t{"to double"};
    const uint64_t n = 400000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        soft_extended a = g.any();
        if (g.below(2)) {
            const int64_t exponent = g.below(3) == 0   ? 1023 - static_cast<int64_t>(g.below(3))
                                     : g.below(2) == 0 ? -1140 + static_cast<int64_t>(g.below(124))
                                                       : static_cast<int64_t>(g.below(2046)) - 1022;
            const int64_t kept = exponent >= -1022 ? 53 : exponent + 1074 + 1;
            const int64_t drop = 64 - kept + static_cast<int64_t>(g.below(3)) - 1;
            uint64_t m = g.pattern() | soft_x87::top_bit;
            if (drop >= 1 && drop <= 64) {
                const uint64_t half = uint64_t(1) << (drop - 1);
                const uint64_t low = drop == 64 ? ~uint64_t(0) : (uint64_t(1) << drop) - 1;
                const uint64_t tails[] = {half, half - 1, half + 1, 0, low};
                m = (m & ~low) | (tails[g.below(5)] & low) | soft_x87::top_bit;
            }
            a = make(g.below(2), static_cast<int>(exponent + soft_x87::bias), m);
        }
        const double got = static_cast<double>(a), want = static_cast<double>(hard(a));
        t.check(bits(got) == bits(want), a, a, bits(got), bits(want));
    }
}

TEST(SoftExtended, ConversionToIntegersTruncates)
{
    generator g;
    tally t{"to integer"};
    const uint64_t n = 300000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        soft_extended a = g.any();
        if (g.below(2))
            a = g.normal(g.field_near(soft_x87::bias + 8, 10));
        const long double x = hard(a);
        if (std::isnan(x) || std::fabs(x) >= 0x1p63L)
            continue;
        const int64_t got = static_cast<int64_t>(a), want = static_cast<int64_t>(x);
        t.check(got == want, a, a, got, want);
        if (std::fabs(x) < 32768.0L) {
            const int16_t got16 = static_cast<int16_t>(a), want16 = static_cast<int16_t>(x);
            t.check(got16 == want16, a, a, got16, want16);
        }
    }
}

// The program's expression shapes, written once for either format.
template <class T>
double elimination_row(double a, double b, double q, double p)
{
    const T multiplier = T(q) / p;
    return static_cast<double>(a - b * multiplier);
}

template <class T>
bool intersection(const double* v, double* out)
{
    const T x1 = v[0], y1 = v[1], x2 = v[2], y2 = v[3];
    const T x3 = v[4], y3 = v[5], x4 = v[6], y4 = v[7];
    out[0] = out[1] = 0.0;
    const double den = static_cast<double>((y2 - y1) * (x4 - x3) - (y4 - y3) * (x2 - x1));
    if (std::fabs(den) < 1e-8)
        return false;
    if (std::sqrt(static_cast<double>((x2 - x1) * (x2 - x1) + (x4 - x3) * (x4 - x3))) < 1e-8)
        return false;
    out[0] = static_cast<double>(((y3 - y1) * (x4 - x3) * (x2 - x1) - (x2 - x1) * x3 * (y4 - y3) +
                                  (x4 - x3) * x1 * (y2 - y1)) /
                                 den);
    if (std::fabs(static_cast<double>(x2 - x1)) >= 1e-8)
        out[1] = static_cast<double>((y2 - y1) / (x2 - x1) * (out[0] - x1) + y1);
    else if (std::fabs(static_cast<double>(x4 - x3)) >= 1e-8)
        out[1] = static_cast<double>((y4 - y3) / (x4 - x3) * (out[0] - x3) + y3);
    return true;
}

template <class T>
int64_t pixel(double x, double y)
{
    const T column = T(x) * 50.0f + 320.0f;
    const T row = 200.0f - T(y) * 50.0f;
    if (!(column > -32769.0 && column < 32768.0 && row > -32769.0 && row < 32768.0))
        return INT64_MIN;
    return static_cast<int16_t>(column) * 65536 + static_cast<int16_t>(row);
}

// Coordinates as the program meets them: typed floats, pixel positions
// mapped back, values near each other, and now and then any double.
double coordinate(generator& g, double near)
{
    switch (g.below(5)) {
    case 0: return static_cast<float>((static_cast<double>(g.rng() >> 11) * 0x1p-53 - 0.5) * 40);
    case 1: return (static_cast<int>(g.below(640)) - 320) / 50.0;
    case 2: return std::nextafter(near, g.below(2) ? 1e300 : -1e300) + (g.below(2) ? 1e-9 : 0);
    case 3: {
        double d = 0;
        const uint64_t b = g.rng();
        std::memcpy(&d, &b, 8);
        return g.below(4) == 0 ? d : near;
    }
    default: return (static_cast<double>(g.rng() >> 11) * 0x1p-53 - 0.5) * 20;
    }
}

TEST(SoftExtended, ChainsOfTheProgramsExpressions)
{
    generator g;
    tally row{"elimination row"}, lines{"intersect lines"}, map{"screen map"};
    const uint64_t n = 150000 * scale();
    for (uint64_t i = 0; i < n; ++i) {
        double v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = coordinate(g, k == 0 ? 1.0 : v[k - 1]);
        const double got_row = elimination_row<soft_extended>(v[0], v[1], v[2], v[3]);
        const double want_row = elimination_row<long double>(v[0], v[1], v[2], v[3]);
        row.check(bits(got_row) == bits(want_row), soft(v[0]), soft(v[1]), bits(got_row), bits(want_row));
        double got[2], want[2];
        const bool got_found = intersection<soft_extended>(v, got);
        const bool want_found = intersection<long double>(v, want);
        lines.check(got_found == want_found && bits(got[0]) == bits(want[0]) && bits(got[1]) == bits(want[1]),
                    soft(v[0]), soft(v[2]), bits(got[0]), bits(want[0]));
        for (int k = 0; k < 8; k += 2) {
            const int64_t got_pixel = pixel<soft_extended>(v[k], v[k + 1]);
            const int64_t want_pixel = pixel<long double>(v[k], v[k + 1]);
            map.check(got_pixel == want_pixel, soft(v[k]), soft(v[k + 1]), got_pixel, want_pixel);
        }
    }
    // Each element of the row is five operations, each intersection about forty.
    row.operations *= 4;
    lines.operations *= 40;
    map.operations *= 4;
}

TEST(SoftExtended, PortableHelpersMatchTheWideIntegers)
{
    generator g;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t a = g.pattern(), b = g.pattern() | 1;
        uint64_t hi = 0, lo = 0;
        soft_x87::mul_64_portable(a, b, &hi, &lo);
        const u128 p = u128(a) * b;
        ASSERT_EQ(hi, static_cast<uint64_t>(p >> 64));
        ASSERT_EQ(lo, static_cast<uint64_t>(p));
        const uint64_t d = b | soft_x87::top_bit, n_hi = a % d, n_lo = g.rng();
        uint64_t rem = 0;
        const uint64_t q = soft_x87::div_128_portable(n_hi, n_lo, d, &rem);
        const u128 n = u128(n_hi) << 64 | n_lo;
        ASSERT_EQ(q, static_cast<uint64_t>(n / d));
        ASSERT_EQ(rem, static_cast<uint64_t>(n % d));
    }
}

} // namespace
