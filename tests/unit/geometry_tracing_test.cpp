/*
 * Checks conic sweeps, line intersections and the mapping to pixels against curves, counts and
 * conversions whose right answers are known. The sweep tests hand sweep_conic a callback that
 * appends each visited point to the vector passed as context, then judge the returned step count
 * and the collected points. The step length is the global angle_step, so reset_program_values runs
 * before each sweep, and once more after the test that changes it. Intersections and pixels are
 * tested by direct calls, without a sweep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/extended.h"
#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/tracing.h"

namespace {

const double unknown = std::numeric_limits<double>::quiet_NaN();  // not checked

void collect(world_point x, void* context)
{
    static_cast<std::vector<world_point>*>(context)->push_back(x);
}

// Puts P1 to P5 on x^2/9 + y^2/4 = 1 at rising parameters, so they are distinct and follow one
// another round the curve.
void ellipse_points(point_table& points)
{
    points[0] = {unknown, unknown};  // never read
    const double a[5] = {0.3, 1.2, 2.5, 3.9, 5.1};
    for (int i = 1; i <= 5; ++i)
        points[i] = {3 * std::cos(a[i - 1]), 2 * std::sin(a[i - 1])};
}

TEST(Tracing, EllipseEveryStepPlotsOnTheCurve)
{
    reset_program_values();
    point_table points;
    ellipse_points(points);
    std::vector<world_point> visited;
    const int64_t steps = sweep_conic(points, collect, &visited);
    EXPECT_EQ(steps, 36001);
    EXPECT_EQ(visited.size(), 36001u);
    double worst = 0;
    // The residual of the ellipse's equation at each point, not a distance in the plane.
    for (const world_point& x : visited)
        worst = std::fmax(worst, std::fabs(x.x * x.x / 9 + x.y * x.y / 4 - 1));
    EXPECT_LT(worst, 1e-9);
}

TEST(Tracing, NoPivotVisitsNothing)
{
    reset_program_values();
    // P2P5 parallel to P1P4.
    point_table points = {{0, 0}, {-2, 0}, {-1, 1}, {0, -3}, {2, 0}, {1, 1}};
    std::vector<world_point> visited;
    // The angle runs its full course although no point can be constructed: P2P5 has direction (2,
    // 0) and P1P4 has (4, 0), so their cross product is 0.
    EXPECT_EQ(sweep_conic(points, collect, &visited), 36001);
    EXPECT_TRUE(visited.empty());
}

TEST(Tracing, CollinearP1P3P5StayOnTheirLine)
{
    reset_program_values();
    // P1, P3 and P5 on y = x; P2P5 and P1P4 not parallel.
    point_table points = {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, -1}, {2, 2}};
    std::vector<world_point> visited;
    sweep_conic(points, collect, &visited);
    EXPECT_FALSE(visited.empty());
    // The tolerance grows with |x|, as points may lie far out on the line, where rounding errors
    // are larger.
    for (const world_point& x : visited)
        EXPECT_NEAR(x.x, x.y, 1e-9 * std::fmax(1.0, std::fabs(x.x)));
}

TEST(Tracing, StepCounts)
{
    // Both 0 and 360 degrees count, so step 1.0 gives 361 steps. At 0.1 the rounded sum costs the
    // last one: 3600, not 3601.
    const struct {
        double step;
        int64_t steps;
    } cases[] = {
        {0.01, 36001}, {1.0, 361}, {0.5, 721}, {0.1, 3600},
        // A step that does not make the angle grow ends the sweep after one step.
        {0.0, 1}, {-1.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    point_table points;
    ellipse_points(points);
    std::vector<world_point> visited;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        reset_program_values();
        angle_step = c.step;
        visited.clear();
        EXPECT_EQ(sweep_conic(points, collect, &visited), c.steps);
        EXPECT_EQ(visited.size(), static_cast<size_t>(c.steps));
    }
    reset_program_values();
}

TEST(Tracing, IntersectLines)
{
    // Two limits are probed apart. With x extents 0 and 5e-9 and heights of 1e4, |den| is 5e-5,
    // far above 1e-8, yet nothing may be found.
    const struct {
        const char* what;
        world_point a1, a2, b1, b2;
        int16_t found;
        world_point out;
    } cases[] = {
        {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, 0, {0, 0}},
        {"a1 equal to a2", {1, 1}, {1, 1}, {0, 2}, {2, 0}, 0, {0, 0}},
        {"b1 equal to b2", {0, 0}, {2, 2}, {3, 1}, {3, 1}, 0, {0, 0}},
        {"line a vertical: y from line b", {1, 0}, {1, 5}, {0, 0}, {2, 2}, 1, {1, 1}},
        {"both lines within 1e-8 of vertical: y stays 0", {0, 0}, {9e-9, 1}, {1, 0},
         {1 - 9e-9, 1}, 1, {unknown, 0.0}},
        {"x extents too small together", {0, 0}, {0, 1e4}, {1, 0}, {1 + 5e-9, 1e4}, 0,
         {0, 0}},
        {"|den| exactly 1e-8 passes", {0, 0}, {1, 1e-8}, {0, 1e-8}, {1, 1e-8}, 1,
         {1, 1e-8}},
        {"|den| just below 1e-8 fails", {0, 0}, {1, std::nextafter(1e-8, 0.0)}, {0, 1e-8},
         {1, 1e-8}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // NaN equals nothing, so the checks below pass only if the call wrote the result, also
        // where it finds no intersection and must leave zeros.
        world_point out = {unknown, unknown};
        EXPECT_EQ(intersect_lines(c.a1, c.a2, c.b1, c.b2, &out), c.found);
        if (!std::isnan(c.out.x)) {
            EXPECT_EQ(out.x, c.out.x);
        }
        EXPECT_EQ(out.y, c.out.y);
    }
}

// screen_map's truncation to pixels, which keeps the x87 rounding mode,
// against the format's own conversion of the same extended values, at every
// pixel edge within the 16-bit range and the doubles next to it, where
// rounding the extended value to a double lands on the edge.
int16_t converted_pixel(extended v, int16_t* out)
{
    // Truncation goes toward zero, so -32768.5 still gives -32768; hence the open bounds one
    // beyond the range at the negative end. NaN fails both comparisons and is refused.
    if (!(v > extended(-32769.0) && v < extended(32768.0)))
        return 0;
    *out = static_cast<int16_t>(v);
    return 1;
}

TEST(Tracing, ScreenMapTruncatesAsTheExtendedConversion)
{
    long differences = 0;
    for (int k = -33000; k <= 33000; ++k) {
        // The inverse of the mapping: x * 50 + 320 and 200 - y * 50 both come to about k.
        const double edge_x = (k - 320) / 50.0, edge_y = (200 - k) / 50.0;
        double x = edge_x, y = edge_y;
        for (int i = 0; i < 3; ++i) {
            x = std::nextafter(x, -1e9);
            y = std::nextafter(y, -1e9);
        }
        // Seven neighbouring doubles, from three below the edge to three above it.
        for (int i = 0; i < 7; ++i) {
            int16_t px = 0, py = 0, qx = 0, qy = 0;
            const int16_t a = screen_map(x, y, &px, &py);
            const int16_t b = converted_pixel(wide(x) * extended(50.0) + extended(320.0), &qx) &&
                              converted_pixel(extended(200.0) - wide(y) * extended(50.0), &qy);
            // Pixels are compared only when both sides accept the point; a refused one leaves them
            // unspecified.
            if (a != b || (a && (px != qx || py != qy)))
                ++differences;
            x = std::nextafter(x, 1e9);
            y = std::nextafter(y, 1e9);
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
