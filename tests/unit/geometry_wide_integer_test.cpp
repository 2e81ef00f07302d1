// The fit's fixed-capacity integer against GMP's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "exact_rational.h"
#include "geometry/wide_integer.h"

namespace {

mpz_class to_mpz(const wide_int& a)
{
    mpz_class z;
    if (a.used > 0)
        mpz_import(z.get_mpz_t(), static_cast<size_t>(a.used), -1, sizeof(uint32_t), 0, 0, a.word);
    return a.negative ? mpz_class(-z) : z;
}

void from_mpz(wide_int& a, const mpz_class& z)
{
    std::vector<uint32_t> words(mpz_sizeinbase(z.get_mpz_t(), 2) / 32 + 1);
    size_t count = 0;
    mpz_export(words.data(), &count, -1, sizeof(uint32_t), 0, 0, z.get_mpz_t());
    wide_set_words(a, words.data(), static_cast<int>(count), z < 0);
}

// Operands that carry and borrow through every word: runs of all-ones
// words, single high bits, and random words, of a few sizes.
mpz_class operand(std::mt19937_64& random, int words)
{
    mpz_class z = 0;
    const int style = static_cast<int>(random() % 3);
    for (int i = 0; i < words; ++i) {
        const uint32_t w = style == 0 ? 0xffffffffu : style == 1 ? (i == words - 1 ? 1u << 31 : 0u)
                                                                 : static_cast<uint32_t>(random());
        z = (z << 32) + w;
    }
    if (style == 1)
        z += random() % 2;  // 2^k or 2^k + 1
    return random() % 2 ? mpz_class(-z) : z;
}

TEST(WideInteger, ArithmeticMatchesGmp)
{
    std::mt19937_64 random(23);
    static wide_int a, b, out;
    const int sizes[] = {0, 1, 2, 3, 17, 160, 249};
    for (int sa : sizes)
        for (int sb : sizes)
            for (int round = 0; round < 6; ++round) {
                const mpz_class x = operand(random, sa), y = operand(random, sb);
                SCOPED_TRACE(testing::Message() << sa << " x " << sb << " words, round " << round);
                from_mpz(a, x);
                from_mpz(b, y);
                ASSERT_EQ(to_mpz(a), x);
                wide_mul(out, a, b);
                EXPECT_EQ(to_mpz(out), x * y) << "product";
                wide_add(out, a, b);
                EXPECT_EQ(to_mpz(out), x + y) << "sum";
                wide_sub(out, a, b);
                EXPECT_EQ(to_mpz(out), x - y) << "difference";
                wide_sub(out, a, a);
                EXPECT_EQ(out.used, 0);
                EXPECT_EQ(out.negative, 0) << "zero is never negative";
                EXPECT_EQ(wide_compare_magnitude(a, b), sgn(mpz_class(abs(x) - abs(y))));
                EXPECT_EQ(wide_sign(a), sgn(x));
                EXPECT_EQ(wide_bit_length(a), x == 0 ? 0 : static_cast<int>(mpz_sizeinbase(x.get_mpz_t(), 2)));
                EXPECT_EQ(out.overflow, 0);
                // In place, as the fit uses them.
                wide_copy(out, a);
                wide_add(out, out, b);
                EXPECT_EQ(to_mpz(out), x + y) << "sum in place";
                const int shift = static_cast<int>(random() % 100);
                wide_copy(out, a);
                wide_shift_left(out, shift);
                EXPECT_EQ(to_mpz(out), x << shift) << "shift by " << shift;
                const uint32_t k = static_cast<uint32_t>(random());
                wide_copy(out, a);
                wide_mul_small(out, k);
                EXPECT_EQ(to_mpz(out), x * mpz_class(k)) << "times " << k;
            }
}

TEST(WideInteger, ProductBeyondTheCapacityIsFlagged)
{
    static wide_int a, out;
    from_mpz(a, mpz_class(1) << (32 * (wide_words / 2) + 5));
    wide_mul(out, a, a);
    EXPECT_EQ(out.overflow, 1);
}

// a / m against the nearest double of the exact rational: random ratios,
// ties between two doubles (to the even one), results in the subnormal
// range and below it, and equal magnitudes (exactly ±1).
TEST(WideInteger, RatioIsTheNearestDouble)
{
    struct ratio_case {
        mpz_class a, m;
    };
    std::vector<ratio_case> cases;
    const mpz_class one = 1;
    cases.push_back({one, one});
    cases.push_back({-7, 7});
    cases.push_back({(one << 53) + 1, one << 54});                 // a tie, kept even
    cases.push_back({(one << 53) + 3, one << 54});                 // a tie, up to even
    cases.push_back({(one << 60) + (one << 7), one << 61});         // the tie bit and nothing after
    cases.push_back({(one << 60) + (one << 7) + 1, one << 61});     // just above the tie
    cases.push_back({1, one << 1074});                             // the smallest subnormal
    cases.push_back({1, one << 1075});                             // half of it: a tie, to 0
    cases.push_back({3, one << 1076});                             // three quarters of it: up
    cases.push_back({1, (one << 1075) - 1});                       // just above half: up
    cases.push_back({1, one << 4000});                             // far below: 0
    cases.push_back({(one << 100) - 1, (one << 1122) + 12345});    // in the subnormal range
    cases.push_back({1, 3});
    cases.push_back({-2, 3});
    std::mt19937_64 random(5);
    for (int i = 0; i < 300; ++i) {
        mpz_class m = abs(operand(random, 1 + static_cast<int>(random() % 150))) + 1;
        mpz_class a = operand(random, 1 + static_cast<int>(random() % 150));
        if (abs(a) > m)
            std::swap(a, m);
        if (m == 0)
            m = 1;
        cases.push_back({a, random() % 2 ? mpz_class(-m) : m});
    }
    static wide_int a, m;
    for (const ratio_case& c : cases) {
        from_mpz(a, c.a);
        from_mpz(m, c.m);
        const double got = wide_ratio(a, m);
        mpq_class exact(c.a, c.m);
        exact.canonicalize();
        const double want = nearest_double(exact);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << c.a.get_str(16) << " / " << c.m.get_str(16) << ": " << got << " vs " << want;
    }
}

}  // namespace
