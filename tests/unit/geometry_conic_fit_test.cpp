#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/program_values.h"
#include "geometry/conic_fit.h"
#include "exact_rational.h"

namespace {

const double unknown = std::numeric_limits<double>::quiet_NaN();  // not checked

struct fit_case {
    const char* what;
    world_point p[5];
    conic_kind kind;
    double minors[6];      // the exact cofactors A..F; unknown where not checked
    double coefficients[6];  // A..F as fit_conic leaves them; unknown where not checked
    double conic_det;      // unknown where not checked
    double tolerance;      // 0: exact
};

const fit_case fit_cases[] = {
    {"parabola y = x^2", {{0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}, conic_kind::parabola,
     {-288, 0, 0, 0, 288, 0}, {-1, 0, 0, 0, 1, 0}, 2, 0},
    {"ellipse", {{-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, conic_kind::ellipse,
     {-36, -36, -36, -36, -36, 72}, {-0.5, -0.5, -0.5, -0.5, -0.5, 1}, 1.75, 1e-12},
    {"ellipse with P1 and P2 exchanged", {{-2, 1}, {-2, 0}, {0, -2}, {0, 1}, {1, -2}}, conic_kind::ellipse,
     {36, 36, 36, 36, 36, -72}, {0.5, 0.5, 0.5, 0.5, 0.5, -1}, -1.75, 1e-12},
    {"circle of radius 5", {{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {3, 4}}, conic_kind::ellipse,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {0.04, 0.04, 0, 0, 0, -1},
     unknown, 1e-12},
    {"hyperbola xy = 4", {{1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, conic_kind::hyperbola,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {0, 0, -0.25, 0, 0, 1},
     unknown, 1e-12},
    {"three collinear points: line pair", {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}}, conic_kind::none,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {1, -1, 0, -1, 1, 0}, 0,
     1e-12},
    {"five collinear points: every minor 0", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, conic_kind::none,
     {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, unknown, 0},
    // Exact, the kind does not depend on the scale: the same circle, and the
    // same ellipse at a fiftieth of its size.
    {"circle of radius 200", {{200, 0}, {0, 200}, {-200, 0}, {0, -200}, {120, 160}}, conic_kind::ellipse,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {2.5e-5, 2.5e-5, 0, 0, 0, -1},
     -5e-9, 1e-12},
    {"circle of radius 100", {{100, 0}, {0, 100}, {-100, 0}, {0, -100}, {60, 80}}, conic_kind::ellipse,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {1e-4, 1e-4, 0, 0, 0, -1},
     -8e-8, 1e-12},
    {"ellipse scaled by 0.02", {{-0.04, 0}, {-0.04, 0.02}, {0, -0.04}, {0, 0.02}, {0.02, -0.04}},
     conic_kind::ellipse, {unknown, unknown, unknown, unknown, unknown, unknown},
     {-1, -1, -1, -0.02, -0.02, 0.0008}, unknown, 1e-12},
    // Coordinates near the float maximum: the minors (degree 8 in the
    // coordinates) are far beyond any double, and exact all the same.
    {"float maximum on the axes: a circle",
     {{3.4e38f, 0}, {0, 3.4e38f}, {-3.4e38f, 0}, {0, -3.4e38f}, {2.4e38f, 2.4e38f}}, conic_kind::ellipse,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {unknown, unknown, unknown, 0, 0, -1}, unknown, 0},
    {"float maximum at the corners: three points on a line",
     {{3.4e38f, 3.4e38f}, {-3.4e38f, 3.4e38f}, {3.4e38f, -3.4e38f}, {-3.4e38f, -3.4e38f},
      {1e38f, 3.4e38f}},
     conic_kind::none, {unknown, unknown, unknown, unknown, unknown, unknown},
     {unknown, unknown, unknown, unknown, unknown, 1}, unknown, 0},
    // The capacity's worst case: doubles just below 2^128 beside doubles whose
    // last bit is 2^-201, the largest common denominator with the largest
    // magnitudes.
    {"the integer's capacity: 2^128 beside 2^-201",
     {{0x1.fffffffffffffp+127, 0x1.0000000000001p-149}, {-0x1.ffffffffffffdp+127, 0x1.0000000000003p-149},
      {0x1.0000000000005p-149, -0x1.fffffffffffffp+127}, {0x1.8000000000001p+126, 0x1.8p+126},
      {-0x1.4p+125, 0x1.c000000000007p+126}},
     conic_kind::ellipse, {unknown, unknown, unknown, unknown, unknown, unknown},
     {unknown, unknown, unknown, unknown, unknown, unknown}, unknown, 0},
    {"near the float maximum",
     {{1e38f, 1e38f}, {2e38f, 3e38f}, {-3e38f, 1e38f}, {3.4e38f, -2e38f}, {-1e38f, -3.4e38f}}, conic_kind::hyperbola,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {unknown, unknown, unknown, unknown, unknown, -1},
     unknown, 0},
};

void load(point_table& points, const fit_case& c)
{
    points[0] = {unknown, unknown};  // never read
    for (int i = 1; i <= 5; ++i)
        points[i] = c.p[i - 1];
}

void expect_value(double actual, double expected, double tolerance, const char* name)
{
    if (std::isnan(expected))
        return;
    if (tolerance == 0)
        EXPECT_EQ(actual, expected) << name;
    else
        EXPECT_NEAR(actual, expected, tolerance) << name;
}

const char* const names[6] = {"A", "B", "C", "D", "E", "F"};

// The fit's kind and coefficients against the exact ones, from the points'
// doubles as rationals: the exact minors over their largest magnitude, each
// the nearest double; the table's values, written by hand, against both.
TEST(ConicFit, Cases)
{
    reset_program_values();
    for (const fit_case& c : fit_cases) {
        SCOPED_TRACE(c.what);
        point_table points;
        load(points, c);
        double k[6];
        bool determined = false;
        const conic_kind kind = fit_conic(points, k[0], k[1], k[2], k[3], k[4], k[5], &determined);
        EXPECT_EQ(kind, c.kind);

        std::array<mpq_class, 5> x, y;
        for (size_t i = 0; i < 5; ++i) {
            x[i] = c.p[i].x;
            y[i] = c.p[i].y;
        }
        const std::array<mpq_class, 6> exact = exact_minors(x, y);
        const exact_answer want = exact_fit(exact);
        EXPECT_EQ(kind, want.kind);
        EXPECT_EQ(determined, want.determined);
        for (int i = 0; i < 6; ++i) {
            expect_value(exact[static_cast<size_t>(i)].get_d(), c.minors[i], c.tolerance, names[i]);
            EXPECT_EQ(k[i], want.coefficients[i]) << names[i];
            EXPECT_FALSE(std::signbit(k[i]) && k[i] == 0) << names[i] << " is -0";
            expect_value(k[i], c.coefficients[i], c.tolerance, names[i]);
        }
        if (!std::isnan(c.conic_det)) {
            EXPECT_NEAR(exact_conic_determinant(k).get_d(), c.conic_det, 1e-12);
        }
    }
}

// Only points on which every minor vanishes determine nothing: a line pair
// (three points on a line) is recorded, with an empty kind.
TEST(ConicFit, DeterminedUnlessEveryMinorIsZero)
{
    const struct {
        int index;
        int64_t records;
    } record_cases[] = {{1, 1}, {5, 1}, {6, 0}, {9, 1}, {10, 1}, {11, 1}, {12, 1}};

    for (const auto& r : record_cases) {
        const fit_case& c = fit_cases[r.index];
        SCOPED_TRACE(c.what);
        point_table points;
        load(points, c);
        double k[6];
        bool determined = false;
        EXPECT_EQ(fit_conic(points, k[0], k[1], k[2], k[3], k[4], k[5], &determined), c.kind);
        EXPECT_EQ(determined, r.records == 1);
    }
}

}  // namespace
