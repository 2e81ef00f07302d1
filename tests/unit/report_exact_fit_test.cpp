// The kind and the equation of typed and clicked points against exact
// rationals: the values as the user gave them, whatever their scale.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "exact_rational.h"
#include "geometry/conic_fit.h"
#include "report/keyboard_entry.h"
#include "worked_example.h"

namespace {

struct typed_case {
    std::string typed;  // ten values, as typed
    conic_kind kind;
    bool determined;
};

// The ten values read by the keyboard entry, fitted.
conic_fit fit_typed(const std::string& typed, bool& read)
{
    FILE* in = input_pipe(typed + "\n");
    entry_input = in;
    point_table points = {};
    static exact_point_table exact;
    testing::internal::CaptureStdout();
    read = read_points_keyboard(points, &exact) == 1;
    testing::internal::GetCapturedStdout();
    entry_input = stdin;
    std::fclose(in);
    conic_fit fit;
    fit_exact_conic(exact, fit);
    return fit;
}

// The value a token stands for: the decimal, or beyond 40 significant digits
// (or when it reads as 0) its float.
mpq_class given_value(const std::string& token)
{
    std::string digits;
    for (char c : token) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    std::string with_point = token;
    for (char& c : with_point)
        c = c == ',' ? '.' : c;
    const float f = std::strtof(with_point.c_str(), nullptr);
    if (digits.size() > 40 || (f == 0 && !digits.empty()))
        return mpq_class(static_cast<double>(f));
    return exact_decimal(token.c_str());
}

exact_answer oracle(const std::string& typed)
{
    std::istringstream tokens(typed);
    std::array<mpq_class, 5> x, y;
    for (size_t i = 0; i < 5; ++i) {
        std::string a, b;
        tokens >> a >> b;
        x[i] = given_value(a);
        y[i] = given_value(b);
    }
    return exact_fit(exact_minors(x, y));
}

void expect_exact(const conic_fit& fit, const exact_answer& want)
{
    EXPECT_EQ(fit.kind, want.kind);
    EXPECT_EQ(fit.determined != 0, want.determined);
    EXPECT_EQ(fit.line_pair != 0, want.line_pair);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(fit.coefficient[k], want.coefficients[k]) << "ABCDEF"[k];
        // Printed with %11.5f, an exact zero must not show as -0.00000.
        EXPECT_FALSE(fit.coefficient[k] == 0 && std::signbit(fit.coefficient[k])) << "ABCDEF"[k];
    }
}

void check(const std::vector<typed_case>& cases)
{
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool read = false;
        const conic_fit fit = fit_typed(c.typed, read);
        ASSERT_TRUE(read);
        const exact_answer want = oracle(c.typed);
        EXPECT_EQ(want.kind, c.kind) << "the table's own kind";
        EXPECT_EQ(want.determined, c.determined);
        expect_exact(fit, want);
    }
}

std::string decimal(long numerator, int places)
{
    // numerator / 10^places as typed, e.g. (-125, 2) -> "-1.25".
    const bool negative = numerator < 0;
    std::string digits = std::to_string(negative ? -numerator : numerator);
    while (static_cast<int>(digits.size()) <= places)
        digits = "0" + digits;
    if (places > 0)
        digits.insert(digits.size() - static_cast<size_t>(places), ".");
    return (negative ? "-" : "") + digits;
}

// y = a x² + b x + c at five integer abscissae in -6..6, every a in 1..3 and
// b, c in -3..3: rounding used to make most of them ellipses or hyperbolas.
TEST(ExactFit, ParabolasAtIntegerPoints)
{
    const int abscissae[][5] = {{0, 1, 5, -4, 2}, {-6, -1, 3, 6, 2}, {-2, 4, -5, 1, 0}};
    std::vector<typed_case> cases;
    int n = 0;
    for (int a = 1; a <= 3; ++a)
        for (int b = -3; b <= 3; ++b)
            for (int c = -3; c <= 3; ++c) {
                std::string typed;
                for (int x : abscissae[n++ % 3])
                    typed += std::to_string(x) + " " + std::to_string(a * x * x + b * x + c) + " ";
                cases.push_back({typed, conic_kind::parabola, true});
            }
    // A parabola opening sideways, and the one of the sample run.
    cases.push_back({"0 0 1 1 4 2 1 -1 4 -2", conic_kind::parabola, true});
    cases.push_back({"0 2 1 5 5 77 -4 50 2 14", conic_kind::parabola, true});
    check(cases);
}

// Decimal points and commas, exponents: "0.1" is 1/10, "1,5" is 3/2.
TEST(ExactFit, ParabolasAtDecimalPoints)
{
    std::vector<typed_case> cases;
    // y = x²/2 - 1.25 x + 0.1 at x = -1.5, -0.2, 1, 2.5, 3.1 (values in thousandths).
    const long tenths[] = {-15, -2, 10, 25, 31};
    std::string typed;
    for (long t : tenths) {
        const long y1000 = 5 * t * t - 125 * t + 100;  // (x²/2 - 1.25x + 0.1) · 1000
        typed += decimal(t, 1) + " " + decimal(y1000, 3) + " ";
    }
    cases.push_back({typed, conic_kind::parabola, true});
    cases.push_back({"0,1 0,01 -0,3 0,09 1,5 2,25 2e-1 4e-2 -7e-1 0.49", conic_kind::parabola, true});
    cases.push_back({"1e3 1e6 -2e3 4e6 3e3 9e6 0 0 0.5 0.25", conic_kind::parabola, true});
    check(cases);
}

// Circles of radius 5 to 25 about (100, 50), through (100 ± r, 50),
// (100, 50 ± r) and (100 + 0.6 r, 50 + 0.8 r); the worked example's ellipse
// at a fiftieth and at a thousand times its size; pixel-sized ellipses.
TEST(ExactFit, EllipsesAtAnyScaleAndPlace)
{
    std::vector<typed_case> cases;
    for (int r = 5; r <= 25; ++r) {
        std::ostringstream t;
        t << 100 + r << " 50 100 " << 50 + r << " " << 100 - r << " 50 100 " << 50 - r << " "
          << decimal(1000 + 6 * r, 1) << " " << decimal(500 + 8 * r, 1);
        cases.push_back({t.str(), conic_kind::ellipse, true});
    }
    cases.push_back({"-0.04 0 -0.04 0.02 0 -0.04 0 0.02 0.02 -0.04", conic_kind::ellipse, true});
    cases.push_back({"-2000 0 -2000 1000 0 -2000 0 1000 1000 -2000", conic_kind::ellipse, true});
    cases.push_back({"-2e-30 0 -2e-30 1e-30 0 -2e-30 0 1e-30 1e-30 -2e-30", conic_kind::ellipse, true});
    // Semi-axes 5k and 3k about (cx, cy), k a multiple of 5: integer points
    // in the range image users type.
    const int centres[][3] = {{250, 200, 40}, {300, 300, 25}, {120, 90, 10}, {460, 380, 5}};
    for (const auto& e : centres) {
        const int cx = e[0], cy = e[1], a = 5 * e[2], b = 3 * e[2];
        std::ostringstream t;
        t << cx + a << " " << cy << " " << cx << " " << cy + b << " " << cx - a << " " << cy << " "
          << cx << " " << cy - b << " " << cx + 3 * a / 5 << " " << cy + 4 * b / 5;
        cases.push_back({t.str(), conic_kind::ellipse, true});
    }
    check(cases);
}

TEST(ExactFit, HyperbolasXYEqualsK)
{
    std::vector<typed_case> cases;
    for (int k = 1; k <= 6; ++k) {
        std::string typed;
        for (int x : {1, 2, 4, -5, -8})
            typed += std::to_string(x) + " " + decimal(k * 1000 / x, 3) + " ";
        cases.push_back({typed, conic_kind::hyperbola, true});
    }
    cases.push_back({"0.001 1000 1000 0.001 -0.5 -2 2 0.5 -1e3 -1e-3", conic_kind::hyperbola, true});
    check(cases);
}

// Three points on a line: a line pair, recorded without a kind; two parallel
// lines; five on a line, or a point given twice: no conic at all.
TEST(ExactFit, LinePairsAndPointsThatDetermineNothing)
{
    check({
        {"0 0 1 1 2 2 0 1 1 0", conic_kind::none, true},
        {"0,1 0,1 0,2 0,2 0,3 0,3 0 0,1 0,1 0", conic_kind::none, true},
        {"0 0 1 0 2 0 0 1 1 1", conic_kind::none, true},
        {"0 0 1 1 2 2 3 3 4 4", conic_kind::none, false},
        {"1 1 1 1 0 2 3 5 -1 4", conic_kind::none, false},
        {"0.1 0.3 0.2 0.6 0.3 0.9 0.4 1.2 -0.5 -1.5", conic_kind::none, false},
    });
}

// Points a millionth of a millionth off a parabola, or off a line through
// three of them: the discriminant, or the conic's determinant, is tiny but
// not zero, and decides the kind by its sign.
TEST(ExactFit, NearlyAParabolaOrALinePair)
{
    check({
        {"0 0 1 1 -1 1 2 4 -2 4.000000000001", conic_kind::ellipse, true},
        {"0 0 1 1 -1 1 2 4 -2 3.999999999999", conic_kind::hyperbola, true},
        {"0 0 1 1 2 2.000000000001 0 1 1 0", conic_kind::hyperbola, true},
        {"0 0 1 0 2 0.000000000001 0 1 1 1", conic_kind::ellipse, true},
    });
}

// The entry's extremes together: 40 digits near the float maximum and near
// 10^-45, beside the smallest float (typed with more digits than are kept).
TEST(ExactFit, TheEntrysExtremes)
{
    check({
        {"3402823466385288598117041834845169254399e-1 9999999999999999999999999999999999999999e-85 "
         "1.40129846432481707092372958328991613128026e-45 -3402823466385288598117041834845169254397e-1 "
         "-3.402823466385288598117041834845169254391e38 7777777777777777777777777777777777777777e-85 "
         "1234567890123456789012345678901234567891e-85 3.302823466385288598117041834845169254393e38 "
         "1.111111111111111111111111111111111111111e38 -2.222222222222222222222222222222222222227e38",
         conic_kind::hyperbola, true},
    });
}

// A value with more digits than are kept exactly counts as its float: the
// point (x, x²) of y = x² with x² of 39 digits, then of 45.
TEST(ExactFit, BeyondFortyDigitsTheFloatIsUsed)
{
    bool read = false;
    const conic_fit forty = fit_typed("0 0 1 1 -1 1 2 4 1.0000000000000000001 "
                                      "1.00000000000000000020000000000000000001", read);
    ASSERT_TRUE(read);
    EXPECT_EQ(forty.kind, conic_kind::parabola);
    const conic_fit more = fit_typed("0 0 1 1 -1 1 2 4 1.0000000000000000000001 "
                                     "1.00000000000000000000020000000000000000000001", read);
    ASSERT_TRUE(read);
    // Its float is 1, on the line y = 1 with (1, 1) and (-1, 1).
    EXPECT_EQ(more.kind, conic_kind::none);
    EXPECT_EQ(more.line_pair, 1);
}

// Presses on five pixels of the parabola y = x² / 2: pixel (320 + 10k,
// 200 - k²) is world point (k / 5, k² / 50).
TEST(ExactFit, ClickedPixelsOfAParabola)
{
    const int ks[][5] = {{-12, -6, 0, 5, 11}, {1, 2, 3, 4, 5}, {-3, -1, 0, 2, 4}};
    for (const auto& row : ks) {
        exact_point_table exact = {};
        std::array<mpq_class, 5> x, y;
        for (int i = 0; i < 5; ++i) {
            const int k = row[i];
            exact[i + 1] = exact_from_pixel(static_cast<int16_t>(320 + 10 * k), static_cast<int16_t>(200 - k * k));
            x[static_cast<size_t>(i)] = mpq_class(10 * k, 50);
            y[static_cast<size_t>(i)] = mpq_class(k * k, 50);
            x[static_cast<size_t>(i)].canonicalize();
            y[static_cast<size_t>(i)].canonicalize();
        }
        conic_fit fit;
        fit_exact_conic(exact, fit);
        const exact_answer want = exact_fit(exact_minors(x, y));
        ASSERT_EQ(want.kind, conic_kind::parabola);
        expect_exact(fit, want);
    }
}

// Presses that rounding misjudged: two parabolas a fit in doubles called an
// ellipse and a hyperbola (in the extended format, the other way round), and
// a hyperbola whose coefficients' last bits depended on it.
TEST(ExactFit, ClickedPixelsRoundingMisjudged)
{
    const struct {
        int16_t px[5], py[5];
        conic_kind kind;
    } cases[] = {
        {{345, 329, 296, 380, 336}, {271, 259, 292, 361, 262}, conic_kind::parabola},
        {{292, 218, 221, 295, 258}, {67, 49, 67, 49, 169}, conic_kind::parabola},
        {{106, 248, 320, 629, 615}, {271, 101, 145, 227, 435}, conic_kind::hyperbola},
    };
    for (const auto& c : cases) {
        exact_point_table exact = {};
        std::array<mpq_class, 5> x, y;
        for (int i = 0; i < 5; ++i) {
            exact[i + 1] = exact_from_pixel(c.px[i], c.py[i]);
            x[static_cast<size_t>(i)] = mpq_class(c.px[i] - 320, 50);
            y[static_cast<size_t>(i)] = mpq_class(200 - c.py[i], 50);
        }
        for (auto* q : {&x, &y})
            for (mpq_class& v : *q)
                v.canonicalize();
        conic_fit fit;
        fit_exact_conic(exact, fit);
        const exact_answer want = exact_fit(exact_minors(x, y));
        ASSERT_EQ(want.kind, c.kind);
        expect_exact(fit, want);
    }
}

}  // namespace
