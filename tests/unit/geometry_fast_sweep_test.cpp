// The pixel sweep against the plain extended sweep: the same pixels in the
// same order and the same count of steps, over fixed cases and many random
// ones. ZANTIRO_SWEEP_CASES sets the number of random cases (default 1500).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/program_values.h"
#include "app/pass.h"
#include "geometry/tracing.h"
#include "screen/plotting.h"
#include "screen_test_support.h"

namespace {

struct pixel {
    int16_t x, y;
    bool operator==(const pixel&) const = default;
};

void collect_mapped(world_point x, void* context)
{
    int16_t px = 0, py = 0;
    if (screen_map(x.x, x.y, &px, &py))
        static_cast<std::vector<pixel>*>(context)->push_back({px, py});
}

void collect_pixel(int16_t px, int16_t py, void* context)
{
    static_cast<std::vector<pixel>*>(context)->push_back({px, py});
}

// Compares the two sweeps of one case; false (with a message) on the first
// difference.
::testing::AssertionResult same_sweep(const point_table& points, double step)
{
    angle_step = step;
    std::vector<pixel> expected, got;
    const int64_t expected_steps = sweep_conic(points, collect_mapped, &expected);
    const int64_t got_steps = sweep_conic_pixels(points, collect_pixel, &got);
    auto failure = [&](const std::string& what) {
        std::string where = "step " + std::to_string(step) + ", points";
        for (int i = 1; i <= 5; ++i) {
            char text[80];
            std::snprintf(text, sizeof text, " (%.17g, %.17g)", points[i].x, points[i].y);
            where += text;
        }
        return ::testing::AssertionFailure() << what << " at " << where;
    };
    if (got_steps != expected_steps)
        return failure("steps " + std::to_string(got_steps) + " vs " + std::to_string(expected_steps));
    if (got.size() != expected.size())
        return failure("pixels " + std::to_string(got.size()) + " vs " + std::to_string(expected.size()));
    for (size_t i = 0; i < got.size(); ++i)
        if (!(got[i] == expected[i]))
            return failure("pixel " + std::to_string(i) + " (" + std::to_string(got[i].x) + "," +
                           std::to_string(got[i].y) + ") vs (" + std::to_string(expected[i].x) +
                           "," + std::to_string(expected[i].y) + ")");
    return ::testing::AssertionSuccess();
}

struct fixed_case {
    const char* name;
    point_table points;
    double step;
};

const fixed_case fixed_cases[] = {
    {"ellipse", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0.01},
    {"hyperbola", {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, 0.01},
    {"parabola", {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}, 0.01},
    // At t = 0 the point (2.8, 1.4) lies on a pixel boundary.
    {"pixel_boundary_at_angle_zero", {{0, 0}, {-2, -1}, {0, 2}, {0, 0}, {2, 2}, {2, 1}}, 0.01},
    {"no_pivot", {{0, 0}, {-2, 0}, {-1, 1}, {0, -3}, {2, 0}, {1, 1}}, 0.01},
    {"p1_p3_p5_on_one_line", {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 2}}, 0.01},
    {"vertical_lines", {{0, 0}, {1, 0}, {1, 2}, {1, -1}, {-1, 1}, {-1, -2}}, 0.5},
    {"coincident_points", {{0, 0}, {1, 1}, {1, 1}, {-1, 2}, {2, -1}, {0, 3}}, 0.1},
    {"step_one_degree", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 1.0},
    // More steps than the table of angles holds.
    {"beyond_the_angle_table", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0.002},
};

void PrintTo(const fixed_case& c, std::ostream* os)
{
    *os << c.name;
}

class FastSweep : public ::testing::TestWithParam<fixed_case> {
protected:
    void TearDown() override
    {
        allow_vector_steps(true);
        reset_program_values();
    }
};

TEST_P(FastSweep, SamePixelsAndStepsAsThePlainSweep)
{
    reset_program_values();
    EXPECT_TRUE(same_sweep(GetParam().points, GetParam().step));
    allow_vector_steps(false);
    EXPECT_TRUE(same_sweep(GetParam().points, GetParam().step));
}

INSTANTIATE_TEST_SUITE_P(Cases, FastSweep, ::testing::ValuesIn(fixed_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// Five points of one of several kinds, many of them nearly degenerate.
void random_points(std::mt19937_64& rng, point_table& p)
{
    std::uniform_real_distribution<double> plane(-6.0, 6.0);
    std::uniform_int_distribution<int> column(0, 639), row(0, 455);
    auto grid = [&] { return pixel_to_world(static_cast<int16_t>(column(rng)), static_cast<int16_t>(row(rng))); };
    p[0] = {0, 0};
    const int kind = static_cast<int>(rng() % 10);
    for (int i = 1; i <= 5; ++i)
        p[i] = kind < 3 ? grid() : world_point{plane(rng), plane(rng)};
    auto tiny = [&] { return std::ldexp(plane(rng), -static_cast<int>(rng() % 40) - 10); };
    switch (kind) {
    case 3:  // P1, P3, P5 nearly on one line
        p[5] = {p[1].x + (p[3].x - p[1].x) * 2 + tiny(), p[1].y + (p[3].y - p[1].y) * 2 + tiny()};
        break;
    case 4:  // P2P5 nearly parallel to P1P4
        p[5] = {p[2].x + (p[4].x - p[1].x) * 0.7 + tiny(), p[2].y + (p[4].y - p[1].y) * 0.7 + tiny()};
        break;
    case 5:  // two points nearly coincident
        p[1 + rng() % 5] = {p[3].x + tiny(), p[3].y + tiny()};
        break;
    case 6:  // far points and tiny spreads
        for (int i = 1; i <= 5; ++i)
            p[i] = {p[i].x * (i % 2 ? 100.0 : 1e-3), p[i].y * (i % 2 ? 1e-3 : 100.0)};
        break;
    case 7:  // points on vertical and horizontal lines
        p[3].x = p[1].x;
        p[4].y = p[2].y;
        p[5].x = p[2].x + tiny();
        break;
    case 8:  // small whole and half coordinates: points on pixel boundaries
        for (int i = 1; i <= 5; ++i)
            p[i] = {static_cast<double>(rng() % 13) / 2 - 3, static_cast<double>(rng() % 13) / 2 - 3};
        break;
    case 9:  // typed values of any single-precision size: products beyond a double's range
        for (int i = 1; i <= 5; ++i) {
            const int scale = static_cast<int>(rng() % 250) - 125;
            p[i] = {static_cast<float>(std::ldexp(p[i].x, scale)),
                    static_cast<float>(std::ldexp(p[i].y, static_cast<int>(rng() % 250) - 125))};
        }
        break;
    default:
        break;
    }
}

TEST(FastSweepRandom, SamePixelsAndStepsAsThePlainSweep)
{
    const char* env = std::getenv("ZANTIRO_SWEEP_CASES");
    const long cases = env ? std::atol(env) : 1500;
    const double steps[] = {0.01, 0.1, 0.37, 1.0, 0.5, 0.05, 2.5};
    std::mt19937_64 rng(20261230);
    reset_program_values();
    long failures = 0;
    for (long n = 0; n < cases && failures < 5; ++n) {
        point_table points;
        random_points(rng, points);
        const double step = steps[rng() % (sizeof steps / sizeof steps[0])];
        if (!same_sweep(points, step)) {
            ++failures;
            ADD_FAILURE() << "case " << n << ": " << same_sweep(points, step).message();
        }
    }
    reset_program_values();
}

// The fast pass draws what plot_point draws for every point of the plain
// sweep, for single pixels and 2 x 2 blocks, clipped the same way.
class FastTrace : public HeadlessScreen, public ::testing::WithParamInterface<int> {};

void plot_reference(world_point x, void*)
{
    plot_point(x.x, x.y, curve_colour);
}

std::vector<uint8_t> screen_after(void (*draw)(const point_table&), const point_table& points)
{
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    clearviewport();
    select_plot_area();
    draw(points);
    return std::vector<uint8_t>(platform::framebuffer_pixels(),
                                platform::framebuffer_pixels() + 640 * 480);
}

void trace_by_plot_point(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
    sweep_conic(points, plot_reference, nullptr);
}

TEST_P(FastTrace, SameFramebufferAsPlotPointForEveryPoint)
{
    reset_program_values();
    thick_pixels = static_cast<int16_t>(GetParam());
    open_screen(480);
    const point_table shapes[] = {
        {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}},
        // An ellipse cut by every edge of the plot area.
        {{0, 0}, {-6.38, 0}, {0, 3.99}, {6.37, 0}, {0, -5.05}, {4.5, 3.1}},
    };
    for (const point_table& points : shapes)
        EXPECT_TRUE(screen_after(trace_conic, points) == screen_after(trace_by_plot_point, points));
    reset_program_values();
}

INSTANTIATE_TEST_SUITE_P(Thickness, FastTrace, ::testing::Values(0, 1),
                         [](const auto& test) { return test.param ? std::string("thick") : std::string("thin"); });

}  // namespace
