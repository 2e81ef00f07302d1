// The pixel sweep against the plain extended sweep: the same pixels in the
// same order (a pixel repeated in a row handed on once) and the same count
// of steps, over fixed cases and many random ones, in a first sweep and in
// a second one that reads the cosines and sines the first kept. ZANTIRO_SWEEP_CASES sets
// the number of random cases (default 1500).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/program_values.h"
#include "app/pass.h"
#include "geometry/sweep_painted.h"
#include "geometry/sweep_replay.h"
#include "geometry/sweep_threads.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "sweep_pixels.h"
#include "screen/plotting.h"
#include "screen_test_support.h"

namespace {

// The plain sweep of a case, kept where one case is swept several ways.
struct plain_sweep {
    std::vector<pixel> pixels;
    int64_t steps = -1;
};

// Compares the two sweeps of one case (the plain one from *plain where it
// holds one, else made there); false (with a message) on the first
// difference.
::testing::AssertionResult same_sweep(const point_table& points, double step, int64_t* steps = nullptr,
                                      plain_sweep* plain = nullptr)
{
    angle_step = step;
    plain_sweep own;
    if (plain == nullptr)
        plain = &own;
    if (plain->steps < 0)
        plain->steps = sweep_conic(points, collect_mapped, &plain->pixels);
    const std::vector<pixel>& expected = plain->pixels;
    const int64_t expected_steps = plain->steps;
    std::vector<pixel> got;
    forget_sweep_directions();
    const int64_t got_steps = sweep_conic_pixels(points, collect_pixel, &got);
    if (steps != nullptr)
        *steps = got_steps;
    // Again, with the cosines and sines kept from the first sweep.
    std::vector<pixel> again;
    const int64_t again_steps = sweep_conic_pixels(points, collect_pixel, &again);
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
    if (again_steps != got_steps || !(again == got))
        return failure("a second sweep differs from the first");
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
    double most_undecided;  // the largest share of steps left to the exact path
};

const fixed_case fixed_cases[] = {
    {"ellipse", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0.01, 0.001},
    {"hyperbola", {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, 0.01, 0.001},
    {"parabola", {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}, 0.01, 0.002},
    // At t = 0 the point (2.8, 1.4) lies on a pixel boundary.
    {"pixel_boundary_at_angle_zero", {{0, 0}, {-2, -1}, {0, 2}, {0, 0}, {2, 2}, {2, 1}}, 0.01, 0.001},
    {"no_pivot", {{0, 0}, {-2, 0}, {-1, 1}, {0, -3}, {2, 0}, {1, 1}}, 0.01, 0},
    {"p1_p3_p5_on_one_line", {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 2}}, 0.01, 0.001},
    // P1, P2, P3 on x = 1: every point lies on a pixel edge, left to the exact path.
    {"vertical_lines", {{0, 0}, {1, 0}, {1, 2}, {1, -1}, {-1, 1}, {-1, -2}}, 0.5, 1},
    {"coincident_points", {{0, 0}, {1, 1}, {1, 1}, {-1, 2}, {2, -1}, {0, 3}}, 0.1, 0.001},
    {"step_one_degree", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 1.0, 0.001},
    // 515 steps: the 128-bit decisions' last two steps after groups of four.
    {"step_0_7", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0.7, 0.01},
    // Long sweeps, their angles in blocks.
    {"step_0_002", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0.002, 0.001},
    // Past 256 degrees the angles go one by one (each sum a tie).
    {"angles_one_by_one", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 0x1p-10 + 0x1p-45, 0.001},
    {"hyperbola_step_1e_4", {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, 1e-4, 0.001},
    // Line pairs whose pivot is P1 at x = 0: X on a pixel row, or on column 320.
    {"lines_on_a_row", {{0, 0}, {0, 0.5}, {-1, 0.5}, {1, 1.5}, {1, -0.5}, {2, 0.5}}, 0.01, 0.001},
    {"lines_on_a_row_off_grid", {{0, 0}, {0, 0.62}, {-1.3, 0.62}, {1, 1.5}, {1.2, -0.5}, {2, 0.62}}, 0.01, 0.001},
    {"lines_on_column_320", {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 2}}, 0.01, 0.001},
    // P2 too near P1 in x for X's y from P2P1: X is not held on the row.
    {"lines_on_a_row_p2_above_p1", {{0, 0}, {0, 0.5}, {9e-9, 0.5}, {1, 10}, {1.5, -10}, {2, 0.5}}, 0.01, 1},
    {"lines_on_a_row_beyond_the_screen", {{0, 0}, {0, 700}, {-1, 700}, {1, 701}, {1, 699}, {2, 700}}, 0.01, 0.001},
    // The last row of the 16-bit range, -32768 (200 - 50 y just above -32769), and just beyond it.
    {"lines_on_the_last_row", {{0, 0}, {0, 659.38}, {-1, 659.38}, {1, 660.38}, {1, 658.38}, {2, 659.38}}, 0.01, 0.001},
    {"lines_past_the_last_row", {{0, 0}, {0, 659.38000000000011}, {-1, 659.38000000000011}, {1, 660.38}, {1, 658.38}, {2, 659.38000000000011}}, 0.01, 0.001},
    // The same away from x = 0: G is P1 only up to den's rounding, and X
    // falls on either side of the edge; the exact path decides.
    {"lines_on_a_row_pivot_at_x_1", {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}}, 0.01, 1},
    {"lines_on_a_column_pivot_at_x_0_62", {{0, 0}, {0.62, 1.3}, {0.62, -0.74}, {1.5, 0.2}, {-1.1, 0.4}, {0.62, 2.2}}, 0.01, 1},
    {"lines_on_a_row_pivot_at_x_1_y_0_5", {{0, 0}, {1, 0.5}, {-1, 0.5}, {0, 1.5}, {0, -0.5}, {2, 0.5}}, 0.01, 1},
    {"lines_on_a_row_pivot_at_x_1_y_1", {{0, 0}, {1, 1}, {-1, 1}, {0, 2}, {0, 0}, {2, 1}}, 0.01, 1},
    {"lines_on_a_row_off_grid_pivot_at_x_1_3", {{0, 0}, {1.3, 0.62}, {-0.74, 0.62}, {0.2, 1.5}, {0.4, -1.1}, {2.2, 0.62}}, 0.01, 1},
    // P1, P2 and P4 on the column x = 0.62: X crosses it at a few steps,
    // between steps on the other line.
    {"lines_crossing_a_column_x_0_62", {{0, 0}, {0.62, -1.1}, {0.62, 0.5}, {1.5, 0.2}, {0.62, 1.3}, {-1.1, 0.9}}, 0.01, 0.01},
    // P1, P3 and P5 on y = 0: G = H = X up to rounding, and the replay
    // leaves nearly every step it gets to the exact path.
    {"lines_p1_p3_p5_on_a_row", {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}}, 0.01, 1},
    // The pivot at P5 on the row: H is P5 up to rounding.
    {"lines_on_a_row_through_p4", {{0, 0}, {1, 0}, {0.5, 1}, {-1, 1.5}, {-1, 0}, {2, 0}}, 0.01, 1},
    // The pivot P5 on P3P5 at x = 0, P4 on x = 0: H.x and X.x are zeros
    // (column 320) where P3.x is short; not where it is long.
    {"lines_on_a_column_through_p4", {{0, 0}, {0, 1}, {1, 0.5}, {1.5, -1}, {0, -1}, {0, 2}}, 0.01, 0.001},
    {"lines_on_a_column_through_p4_long_p3", {{0, 0}, {0, 1}, {1, 0.5}, {0.62, -1}, {0, -1}, {0, 2}}, 0.01, 1},
    {"lines_on_a_column_through_p4_p3_of_12_bits", {{0, 0}, {0, 1}, {1, 0.5}, {1.50048828125, -1}, {0, -1}, {0, 2}}, 0.01, 1},
    // P3, P4 and P5 on x = 0: every product of H's num has a zero factor.
    {"lines_p3_p4_p5_on_column_320", {{0, 0}, {1, 1}, {-1, 0.5}, {0, -1}, {0, 0.3}, {0, 2}}, 0.01, 0.001},
    {"nearly_collinear", {{0, 0}, {-2, -1e-6}, {-1, 1e-6}, {0, 0}, {1, 2e-6}, {2, -1e-6}}, 0.01, 0.01},
    // P1, P2, P3 on one row: G keeps P1's y, X is on P2's row where P2G has a length.
    {"lines_p1_p2_p3_on_a_row", {{0, 0}, {1, 0}, {-1, 0}, {0.5, 0}, {0, 1}, {0.3, -1}}, 0.01, 0.001},
    {"lines_p1_p2_p3_on_a_row_off_grid", {{0, 0}, {1.3, 0.62}, {-0.74, 0.62}, {0.2, 0.62}, {0.4, -1.1}, {2.2, 1.5}}, 0.01, 0.001},
    // The same where the turning line at the second step passes 5e-9 beside
    // P2: P2G too short for X's y, which comes from P4H there (X 2.7e-17
    // above the row's edge, in row 199).
    {"lines_p1_p2_p3_p2g_without_length", {{0, 0}, {1, 0}, {0, 0}, {0.5, 0}, {-1, -2}, {0, 1}}, 90.0000003, 1},
    // P1, P2, P3 on x = 0: G and X on column 320.
    {"lines_p1_p2_p3_on_column_320", {{0, 0}, {0, 1}, {0, -1}, {0, 0.5}, {1, 0}, {-1, 0.3}}, 0.01, 0.001},
    // P1 = P2 at the pivot: no step finds X.
    {"p1_on_p2_at_the_pivot", {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 1}}, 0.01, 0},
    // A double click away from x = 0: X's line has (nearly) no length.
    {"p1_on_p2_off_zero", {{0, 0}, {1.3, 0.62}, {1.3, 0.62}, {-1, 2}, {2, -1}, {0, 3}}, 0.01, 0.001},
    // P3 on P4: X is P5 up to rounding, the exact path decides.
    {"p3_on_p4", {{0, 0}, {-2, 0}, {-2, 1}, {0, 1}, {0, 1}, {1, -2}}, 0.01, 1},
    // P1P3 vertical: G's y from the turning line, in blocks.
    {"tiny_conic", {{0, 0}, {0, 0}, {0.001, 0}, {0, 0.001}, {0.001, 0.001}, {0.0005, 0.0012}}, 0.01, 0.001},
    // X far beyond the 16-bit pixels.
    {"huge_conic", {{0, 0}, {-2e5, 0}, {-2e5, 1e5}, {0, -2e5}, {0, 1e5}, {1e5, -2e5}}, 0.01, 0.01},
    // A pivot so far that the turning line has the pivot as both its points.
    {"far_pivot", {{0, 0}, {1e30, 0}, {0, 1e30}, {-1e30, 0}, {0, -1e30}, {7e29, 7e29}}, 0.01, 0},
    // Far in x only: the turning line is upright and still finds points, G
    // and H each one of three, chosen exactly.
    {"pivot_far_in_x_only", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {1e18, 1}, {1e18, 1.5}}, 0.01, 0.02},
    // Not so far: M.x moves with the cosine by a unit or two.
    {"pivot_far_in_x_not_upright", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {0x1.8p51, 1}, {0x1.8p51, 1.5}}, 0.01, 1},
    {"pivot_just_near_enough", {{0, 0}, {0x1p55, 0}, {0, 0x1p55}, {-0x1p55, 0}, {0, -0x1p55}, {0x1p54, 0x1p54}}, 0.5, 1},
};

void PrintTo(const fixed_case& c, std::ostream* os)
{
    *os << c.name;
}

class FastSweep : public ::testing::TestWithParam<fixed_case> {
protected:
    void TearDown() override
    {
        allow_decision_lanes(4);
        reset_program_values();
    }
};

// Scalar, 128-bit and AVX2 lanes alike, the replay following the
// roundings or not; the exact path takes no more than the case's share of
// the steps.
TEST_P(FastSweep, SamePixelsAndStepsAsThePlainSweep)
{
    reset_program_values();
    const bool follows = replay_follows;
    plain_sweep plain;
    for (bool follow : {false, true})
        for (int lanes : {4, 2, 1}) {
            replay_follows = follow;
            allow_decision_lanes(lanes);
            int64_t steps = 0;
            EXPECT_TRUE(same_sweep(GetParam().points, GetParam().step, &steps, &plain))
                << lanes << " lanes, follow " << follow;
            EXPECT_LE(static_cast<double>(undecided_steps()),
                      GetParam().most_undecided * static_cast<double>(steps))
                << lanes << " lanes";
        }
    replay_follows = follows;
}

bool stop_after_looks(int64_t, double, void* looks_left)
{
    return --*static_cast<int*>(looks_left) < 0;
}

std::set<pixel> pixel_set(const std::vector<pixel>& pixels)
{
    return std::set<pixel>(pixels.begin(), pixels.end());
}

// The distinct pixels handed on so far, and their count at each look.
struct painted_so_far {
    std::set<pixel> pixels;
    std::vector<size_t> at_looks;
};

void paint_mapped(world_point x, void* context)
{
    int16_t px = 0, py = 0;
    if (screen_map(x.x, x.y, &px, &py))
        static_cast<painted_so_far*>(context)->pixels.insert({px, py});
}

void paint_pixel(int16_t px, int16_t py, void* context)
{
    static_cast<painted_so_far*>(context)->pixels.insert({px, py});
}

bool count_painted(int64_t, double, void* context)
{
    auto* p = static_cast<painted_so_far*>(context);
    p->at_looks.push_back(p->pixels.size());
    return false;
}

// A painting sweep hands on the pixels of the plain sweep, maybe fewer
// times and in another order: the same set and the same steps, and where
// it stops at a look, the set of the plain sweep stopped there. Cases of
// at most a million steps (a longer sweep runs on threads, where no step
// is skipped as painted).
TEST_P(FastSweep, PaintsThePixelsOfThePlainSweep)
{
    if (360.0 / GetParam().step > 1e6)
        GTEST_SKIP() << "threaded";
    reset_program_values();
    angle_step = GetParam().step;
    std::vector<pixel> plain;
    const int64_t plain_steps = sweep_conic(GetParam().points, collect_mapped, &plain);
    const int keep = near_steps_to_keep;
    for (int lanes : {4, 2, 1}) {
        allow_decision_lanes(lanes);
        forget_sweep_directions();
        for (int sweep = 0; sweep < 2; ++sweep) {
            // The second sweep keeps painted pixels from the first near step.
            near_steps_to_keep = sweep == 0 ? keep : 1;
            std::vector<pixel> got;
            EXPECT_EQ(sweep_conic_pixels(GetParam().points, collect_pixel, &got, nullptr, true), plain_steps)
                << lanes << " lanes";
            EXPECT_TRUE(pixel_set(got) == pixel_set(plain)) << lanes << " lanes, sweep " << sweep;
        }
    }
    allow_decision_lanes(4);
    near_steps_to_keep = 1;
    // At every step: no pixel is taken as painted before a step before it
    // painted it.
    painted_so_far expected_each, got_each;
    const sweep_watch each_expected = {count_painted, &expected_each, 1}, each_got = {count_painted, &got_each, 1};
    sweep_conic(GetParam().points, paint_mapped, &expected_each, &each_expected);
    sweep_conic_pixels(GetParam().points, paint_pixel, &got_each, &each_got, true);
    EXPECT_TRUE(got_each.at_looks == expected_each.at_looks);
    EXPECT_TRUE(got_each.pixels == expected_each.pixels);
    struct stop {
        int every, looks;
    };
    for (const stop& at : {stop{4096, 2}, stop{1000, 7}, stop{37, 300}}) {
        int looks = at.looks;
        const sweep_watch watch = {stop_after_looks, &looks, at.every};
        std::vector<pixel> expected, got;
        const int64_t expected_steps = sweep_conic(GetParam().points, collect_mapped, &expected, &watch);
        looks = at.looks;
        EXPECT_EQ(sweep_conic_pixels(GetParam().points, collect_pixel, &got, &watch, true), expected_steps)
            << "every " << at.every;
        EXPECT_TRUE(pixel_set(got) == pixel_set(expected)) << "every " << at.every;
    }
    near_steps_to_keep = keep;
}

INSTANTIATE_TEST_SUITE_P(Cases, FastSweep, ::testing::ValuesIn(fixed_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Five points of one of several kinds, many of them nearly degenerate;
// returns the kind: 0 to 2 on the pixel grid, 3 to 9 as below.
int random_points(std::mt19937_64& rng, point_table& p)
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
    return kind;
}

TEST(FastSweepRandom, SamePixelsAndStepsAsThePlainSweep)
{
    const char* env = std::getenv("ZANTIRO_SWEEP_CASES");
    const long cases = env ? std::atol(env) : 1500;
    const double steps[] = {0.01, 0.1, 0.37, 1.0, 0.5, 0.05, 2.5};
    std::mt19937_64 rng(20261230);
    reset_program_values();
    const bool follows = replay_follows;
    long failures = 0;
    int64_t total_steps = 0, undecided = 0;
    for (long n = 0; n < cases && failures < 5; ++n) {
        point_table points;
        const bool on_grid = random_points(rng, points) < 3;
        const double step = steps[rng() % (sizeof steps / sizeof steps[0])];
        allow_decision_lanes(n % 3 == 0 ? 4 : n % 3 == 1 ? 2 : 1);
        replay_follows = n % 2 == 0;
        int64_t case_steps = 0;
        if (!same_sweep(points, step, &case_steps)) {
            ++failures;
            ADD_FAILURE() << "case " << n << ": " << same_sweep(points, step).message();
        }
        if (on_grid) {
            total_steps += case_steps;
            undecided += undecided_steps();
        }
    }
    allow_decision_lanes(4);
    replay_follows = follows;
    // Nearly degenerate cases leave many steps to the exact path; points
    // placed on the pixel grid leave few.
    std::printf("points on the grid: undecided %lld of %lld steps\n", static_cast<long long>(undecided),
                static_cast<long long>(total_steps));
    EXPECT_LT(static_cast<double>(undecided), 0.01 * static_cast<double>(total_steps));
    reset_program_values();
}

// Every order of the five points of a few line pairs, each order's sweep as
// the plain one's, in each width of decisions. The pairs put three points on
// a pixel row or column, where the structural decisions apply in some orders.
TEST(FastSweepOrders, EveryOrderOfLinePairsAsThePlainSweep)
{
    const world_point pairs[][5] = {
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}},
        {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 2}},
        {{1, 0}, {-1, 0}, {0.5, 0}, {0, 1}, {0.3, -1}},
        {{0, 0.5}, {-1, 0.5}, {1, 1.5}, {1, -0.5}, {2, 0.5}},
        {{0, 0}, {0, -1.5}, {0, 2}, {1, 1}, {-1, -0.3}},
        // The pivot at P1 off x = 0 in some orders: G is P1 only up to den's rounding.
        {{1, 0.5}, {-1, 0.5}, {0, 1.5}, {0, -0.5}, {2, 0.5}},
        {{1.3, 0.62}, {-0.74, 0.62}, {0.2, 1.5}, {0.4, -1.1}, {2.2, 0.62}},
    };
    reset_program_values();
    const bool follows = replay_follows;
    for (const auto& pair : pairs) {
        int order[5] = {0, 1, 2, 3, 4};
        int n = 0;
        do {
            point_table points;
            points[0] = {0, 0};
            for (int i = 0; i < 5; ++i)
                points[i + 1] = pair[order[i]];
            const int lanes[] = {4, 2, 1};
            allow_decision_lanes(lanes[n % 3]);
            replay_follows = n++ % 2 == 0;
            EXPECT_TRUE(same_sweep(points, 0.37)) << decision_lanes() << " lanes, follow " << replay_follows;
        } while (std::next_permutation(order, order + 5));
    }
    allow_decision_lanes(4);
    replay_follows = follows;
    reset_program_values();
}

bool close_after_some_looks(int64_t, double, void* looks_left)
{
    return --*static_cast<int*>(looks_left) < 0;
}

// A sweep stopped part way leaves no half-made cosines and sines for the
// next sweep of the same step: the steps it did not reach still hold those
// of the sweep before, at another step.
TEST(FastSweepKept, AStoppedSweepKeepsNothing)
{
    reset_program_values();
    const point_table points = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}};
    std::vector<pixel> expected, stopped, got;
    angle_step = 0.011;
    sweep_conic_pixels(points, collect_pixel, &got);
    got.clear();
    angle_step = 0.01;
    sweep_conic(points, collect_mapped, &expected);
    int looks_left = 1;
    const sweep_watch closing = {close_after_some_looks, &looks_left, 4096};
    EXPECT_EQ(sweep_conic_pixels(points, collect_pixel, &stopped, &closing), 2 * 4096);
    sweep_conic_pixels(points, collect_pixel, &got);
    EXPECT_TRUE(got == expected);
    reset_program_values();
}

// What one sweep keeps serves only a sweep of the same step: the exact
// path's own cosines and sines, and the decisions' where a sweep skipped
// decisions (a line pair whose X is on a pixel edge by rounding noise, left
// to the exact path slice after slice). Each sequence of sweeps runs without
// forgetting between them; the last is compared with the plain sweep.
TEST(FastSweepKept, KeptDirectionsServeOnlyTheirStep)
{
    const point_table lines = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}};
    const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
    struct sweep {
        const point_table* points;
        double step;
    };
    const std::vector<sweep> sequences[] = {
        {{&lines, 0.011}, {&lines, 0.01}},
        {{&ellipse, 0.011}, {&lines, 0.01}, {&ellipse, 0.01}},
        {{&lines, 0.01}, {&lines, 0.01}, {&ellipse, 0.01}},
    };
    reset_program_values();
    for (const auto& sequence : sequences) {
        forget_sweep_directions();
        std::vector<pixel> got;
        for (const sweep& s : sequence) {
            angle_step = s.step;
            got.clear();
            sweep_conic_pixels(*s.points, collect_pixel, &got);
        }
        std::vector<pixel> expected;
        sweep_conic(*sequence.back().points, collect_mapped, &expected);
        EXPECT_TRUE(got == expected) << sequence.size() << " sweeps";
    }
    reset_program_values();
}

// A long sweep on any number of threads: the pixels of one thread in the
// same order and the same steps, also when the window is closed part way.
TEST(FastSweepThreads, SamePixelsInTheSameOrderAsOneThread)
{
    reset_program_values();
    angle_step = 1e-4;
    const point_table points = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}};
    std::vector<pixel> one, many;
    use_sweep_threads(1);
    const int64_t steps = sweep_conic_pixels(points, collect_pixel, &one);
    int looks_left = 100;
    const sweep_watch closing = {close_after_some_looks, &looks_left, 4096};
    std::vector<pixel> one_closed;
    const int64_t closed_steps = sweep_conic_pixels(points, collect_pixel, &one_closed, &closing);
    EXPECT_EQ(closed_steps, 101 * 4096);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        use_sweep_threads(threads);
        many.clear();
        EXPECT_EQ(sweep_conic_pixels(points, collect_pixel, &many), steps);
        EXPECT_TRUE(many == one);
        looks_left = 100;
        many.clear();
        EXPECT_EQ(sweep_conic_pixels(points, collect_pixel, &many, &closing), closed_steps);
        EXPECT_TRUE(many == one_closed);
    }
    use_sweep_threads(8);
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
                         [](const auto& param_info) { return param_info.param ? std::string("thick") : std::string("thin"); });

}  // namespace
