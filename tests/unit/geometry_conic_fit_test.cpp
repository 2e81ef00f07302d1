#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/program_values.h"
#include "geometry/conic_fit.h"
#include "geometry/determinant.h"

namespace {

const double unknown = std::numeric_limits<double>::quiet_NaN();  // not checked

struct fit_case {
    const char* what;
    world_point p[5];
    conic_kind kind;
    double minors[6];      // A..F before normalisation; unknown where not checked
    double coefficients[6];  // A..F as fit_conic leaves them
    double conic_det;      // unknown where not checked
    double tolerance;      // 0: exact
};

const fit_case fit_cases[] = {
    {"parabola y = x^2", {{0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}, 1,
     {-288, 0, 0, 0, 288, 0}, {-1, 0, 0, 0, 1, 0}, 2, 0},
    {"ellipse", {{-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 2,
     {-36, -36, -36, -36, -36, 72}, {-0.5, -0.5, -0.5, -0.5, -0.5, 1}, 1.75, 1e-12},
    {"ellipse with P1 and P2 exchanged", {{-2, 1}, {-2, 0}, {0, -2}, {0, 1}, {1, -2}}, 2,
     {36, 36, 36, 36, 36, -72}, {0.5, 0.5, 0.5, 0.5, 0.5, -1}, -1.75, 1e-12},
    {"circle of radius 5", {{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {3, 4}}, 2,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {0.04, 0.04, 0, 0, 0, -1},
     unknown, 1e-12},
    {"hyperbola xy = 4", {{1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, 3,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {0, 0, -0.25, 0, 0, 1},
     unknown, 1e-12},
    {"three collinear points: line pair", {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}}, 0,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {1, -1, 0, -1, 1, 0}, 0,
     1e-12},
    {"five collinear points: every minor 0", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0,
     {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, unknown, 0},
    {"circle of radius 200: conic determinant below epsilon",
     {{200, 0}, {0, 200}, {-200, 0}, {0, -200}, {120, 160}}, 0,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {2.5e-5, 2.5e-5, 0, 0, 0, -1},
     -5e-9, 1e-12},
    {"circle of radius 100", {{100, 0}, {0, 100}, {-100, 0}, {0, -100}, {60, 80}}, 2,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {1e-4, 1e-4, 0, 0, 0, -1},
     -8e-8, 1e-12},
    {"ellipse scaled by 0.02: minors below epsilon, kept",
     {{-0.04, 0}, {-0.04, 0.02}, {0, -0.04}, {0, 0.02}, {0.02, -0.04}}, 0,
     // A, B, C scale by 0.02^6, D, E by 0.02^7, F by 0.02^8.
     {-36 * 6.4e-11, -36 * 6.4e-11, -36 * 6.4e-11, -36 * 1.28e-12, -36 * 1.28e-12,
      72 * 2.56e-14},
     {unknown, unknown, unknown, unknown, unknown, unknown}, unknown, 1e-20},
    // Coordinates near the float maximum: the minor of F (degree 8 in the
    // coordinates) overflows, and with it the normalisation.
    {"float maximum on the axes: F overflows",
     {{3.4e38f, 0}, {0, 3.4e38f}, {-3.4e38f, 0}, {0, -3.4e38f}, {2.4e38f, 2.4e38f}}, 0,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {0, 0, 0, 0, 0, 0}, unknown, 0},
    {"float maximum at the corners: F overflows",
     {{3.4e38f, 3.4e38f}, {-3.4e38f, 3.4e38f}, {3.4e38f, -3.4e38f}, {-3.4e38f, -3.4e38f},
      {1e38f, 3.4e38f}},
     0, {unknown, unknown, unknown, unknown, unknown, unknown}, {0, 0, 0, 0, 0, 0}, unknown, 0},
    {"near the float maximum, every minor finite",
     {{1e38f, 1e38f}, {2e38f, 3e38f}, {-3e38f, 1e38f}, {3.4e38f, -2e38f}, {-1e38f, -3.4e38f}}, 0,
     {unknown, unknown, unknown, unknown, unknown, unknown}, {unknown, unknown, unknown, unknown, unknown, -1},
     unknown, 0},
};

void load(point_table& points, const fit_case& c)
{
    points[0] = {unknown, unknown};  // never read
    for (int i = 1; i <= 5; ++i)
        points[i] = c.p[i - 1];
}

// The minors as the cofactors of the first row of the 6 x 6 determinant,
// filled here independently of fit_conic.
void minors(const point_table& points, double out[6])
{
    for (int skip = 0; skip < 6; ++skip) {
        matrix8 a = {};
        for (int i = 1; i <= 5; ++i) {
            const double x = points[i].x, y = points[i].y;
            const double row[6] = {x * x, y * y, x * y, x, y, 1.0};
            for (int m = 0, c = 1; m < 6; ++m)
                if (m != skip)
                    a[i][c++] = row[m];
        }
        out[skip] = skip % 2 == 1 ? -determinant(a, 5) : determinant(a, 5);
    }
}

double conic_determinant(const double k[6])
{
    matrix8 a = {};
    a[1][1] = 2 * k[0]; a[1][2] = k[2];     a[1][3] = k[3];
    a[2][1] = k[2];     a[2][2] = 2 * k[1]; a[2][3] = k[4];
    a[3][1] = k[3];     a[3][2] = k[4];     a[3][3] = 2 * k[5];
    return determinant(a, 3);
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

TEST(ConicFit, Cases)
{
    reset_program_values();
    for (const fit_case& c : fit_cases) {
        SCOPED_TRACE(c.what);
        point_table points;
        load(points, c);
        double k[6];
        const conic_kind kind = fit_conic(points, k[0], k[1], k[2], k[3], k[4], k[5]);
        EXPECT_EQ(kind, c.kind);

        double m[6];
        minors(points, m);
        double largest = 0;
        bool finite = true;
        for (int i = 0; i < 6; ++i) {
            expect_value(m[i], c.minors[i], c.tolerance, names[i]);
            expect_value(k[i], c.coefficients[i], c.tolerance, names[i]);
            largest = std::fmax(largest, std::fabs(m[i]));
            finite = finite && std::isfinite(m[i]);
        }
        // Either the minors divided by the largest magnitude, or the minors
        // themselves when that magnitude is below epsilon; zeros when a minor
        // overflowed.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(k[i], !finite ? 0.0 : largest >= epsilon ? m[i] / largest : m[i]) << names[i];
        if (!std::isnan(c.conic_det)) {
            EXPECT_NEAR(conic_determinant(k), c.conic_det, 1e-12);
        }
    }
}

// The points determine a conic (there is a record to write) unless the fit
// stops at its normalisation.
TEST(ConicFit, DeterminedOnlyAfterNormalisation)
{
    const struct {
        int index;
        int64_t records;
    } record_cases[] = {{1, 1}, {5, 1}, {6, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 1}};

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
