// Cases whose last bits, kind or pixel depend on evaluating in the extended
// format and rounding to doubles at the stores, each checked against the
// independent models of reference_numbers.h.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/program_values.h"
#include "geometry/conic_fit.h"
#include "geometry/determinant.h"
#include "geometry/tracing.h"
#include "exact_rational.h"
#include "reference_numbers.h"
#include "base/screen_map.h"

namespace {

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct determinant_case {
    const char* name;
    int n;
    double block[5][5];
};

const determinant_case determinant_cases[] = {
    {"order3_low_bit_down", 3, {{0.52, -6.85, -0.71}, {3.68, 1.88, -6.37}, {7.27, 1.05, -4.67}}},
    {"order3_low_bit_up", 3, {{-5.17, 0.84, 8.29}, {-0.42, 4.86, -0.96}, {-6.36, -0.95, -3.49}}},
    {"order5_last_bits", 5,
     {{1.81, -8.78, -4.6, 5.3, -7.8},
      {-0.42, 3.93, 0.79, -5.54, 7.53},
      {2.38, 2.81, 7.43, -9.75, 1.96},
      {-1.49, 4.57, -6.96, 2.82, 8.85},
      {-1.07, -5.5, -4.12, 7.46, -7.4}}},
};

class ExtendedDeterminant : public ::testing::TestWithParam<determinant_case> {};

TEST_P(ExtendedDeterminant, MatchesTheExtendedModel)
{
    const determinant_case& c = GetParam();
    matrix8 a = {}, as_extended = {}, as_double = {};
    for (int r = 1; r <= c.n; ++r)
        for (int col = 1; col <= c.n; ++col)
            a[r][col] = as_extended[r][col] = as_double[r][col] = c.block[r - 1][col - 1];
    const double expected = model_determinant<model_extended>(as_extended, c.n);
    // The model itself lies within a few roundings of the exact value.
    std::array<std::array<mpq_class, 5>, 5> exact_block;
    for (int r = 0; r < c.n; ++r)
        for (int col = 0; col < c.n; ++col)
            exact_block[static_cast<size_t>(r)][static_cast<size_t>(col)] = c.block[r][col];
    const double exact = exact_determinant(exact_block, c.n).get_d();
    ASSERT_NEAR(expected, exact, 1e-12 * std::fabs(exact));
    // The case only means something if plain doubles give another value.
    ASSERT_FALSE(same_bits(expected, model_determinant<double>(as_double, c.n)));
    const double got = determinant(a, static_cast<int16_t>(c.n));
    EXPECT_TRUE(same_bits(got, expected)) << got << " vs " << expected;
    for (int r = 1; r <= c.n; ++r)
        for (int col = 1; col <= c.n; ++col)
            EXPECT_TRUE(same_bits(a[r][col], as_extended[r][col])) << r << "," << col;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedDeterminant, ::testing::ValuesIn(determinant_cases),
                         [](const auto& test) { return std::string(test.param.name); });

struct fit_case {
    const char* name;
    double x[5], y[5];
    bool kind_differs;  // plain doubles would give another kind
    bool on_a_parabola;
};

// Points of the 0.02 grid that mouse presses give.
const fit_case fit_cases[] = {
    // On a parabola: the discriminant's sign decides the kind.
    {"parabola_grid_ellipse_not_hyperbola",
     {0.5, 0.18, -0.48, 1.2, 0.32}, {-1.42, -1.18, -1.84, -3.22, -1.24}, true, true},
    {"parabola_grid_hyperbola_not_ellipse",
     {-0.56, -2.04, -1.98, -0.5, -1.24}, {2.66, 3.02, 2.66, 3.02, 0.62}, true, true},
    {"coefficients_last_bits",
     {-4.28, -1.44, 0, 6.18, 5.9}, {-1.42, 1.98, 1.1, -0.54, -4.7}, false, false},
};

conic_kind model_kind(const model_fit_result& r)
{
    if (!(std::fabs(r.conic_det) >= 1e-8))
        return conic_kind::none;
    if (r.discriminant > 0 && r.conic_det * r.trace < 0)
        return conic_kind::ellipse;
    if (r.discriminant > 0 && r.conic_det * r.trace > 0)
        return conic_kind::imaginary_ellipse;
    if (r.discriminant < 0)
        return conic_kind::hyperbola;
    return conic_kind::parabola;
}

class ExtendedFit : public ::testing::TestWithParam<fit_case> {};

TEST_P(ExtendedFit, MatchesTheExtendedModel)
{
    const fit_case& c = GetParam();
    const model_fit_result expected = model_fit<model_extended>(c.x, c.y);
    const model_fit_result as_double = model_fit<double>(c.x, c.y);
    bool differs = false;
    for (int k = 0; k < 6; ++k)
        differs = differs || !same_bits(expected.coefficients[k], as_double.coefficients[k]);
    ASSERT_TRUE(differs);
    ASSERT_EQ(model_kind(expected) != model_kind(as_double), c.kind_differs);

    // The fit takes the points as the pixels pressed, exactly, and decides
    // what the exact rationals decide, whatever rounding would have given.
    exact_point_table exact = {};
    std::array<mpq_class, 5> x, y;
    for (int i = 1; i <= 5; ++i) {
        const int px = static_cast<int>(std::lround(c.x[i - 1] * 50)) + 320;
        const int py = 200 - static_cast<int>(std::lround(c.y[i - 1] * 50));
        exact[i] = exact_from_pixel(static_cast<int16_t>(px), static_cast<int16_t>(py));
        x[static_cast<size_t>(i - 1)] = mpq_class(px - 320, 50);
        y[static_cast<size_t>(i - 1)] = mpq_class(200 - py, 50);
    }
    conic_fit fit;
    fit_exact_conic(exact, fit);
    const exact_answer want = exact_fit(exact_minors(x, y));
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(same_bits(fit.coefficient[k], want.coefficients[k]))
            << "ABCDEF"[k] << ": " << fit.coefficient[k] << " vs " << want.coefficients[k];
    EXPECT_EQ(fit.kind, want.kind);
    EXPECT_EQ(fit.kind == conic_kind::parabola, c.on_a_parabola);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedFit, ::testing::ValuesIn(fit_cases),
                         [](const auto& test) { return std::string(test.param.name); });

void first_point(world_point x, void* context)
{
    auto* first = static_cast<world_point*>(context);
    if (std::isnan(first->x))
        *first = x;
}

TEST(ExtendedTracing, PointOnAPixelBoundaryAtAngleZero)
{
    // At t = 0 the exact point is (2.8, 1.4): y lands one double above 1.4,
    // which is row 129; in plain doubles it would be 1.4 and row 130.
    reset_program_values();
    const point_table points = {{0, 0}, {-2, -1}, {0, 2}, {0, 0}, {2, 2}, {2, 1}};
    world_point first = {std::nan(""), 0};
    sweep_conic(points, first_point, &first);
    EXPECT_EQ(first.y, std::nextafter(1.4, 2.0));
    int16_t px = 0, py = 0;
    ASSERT_EQ(screen_map(first.x, first.y, &px, &py), 1);
    EXPECT_EQ(px, 459);
    EXPECT_EQ(py, 129);
}

}  // namespace
