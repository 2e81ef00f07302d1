#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "screen_test_support.h"

#include "app/pass.h"
#include "geometry/tracing.h"
#include "screen/plotting.h"

using platform::pixel_at;

TEST(ScreenMap, WorldToPixel)
{
    struct {
        double x, y;
        int px, py;
    } cases[] = {
        {0.0, 0.0, 320, 200},
        {0.5, 0.25, 345, 187},     // 200 - 12.5 truncates to 187
        {-6.41, 0.0, 0, 200},      // -0.5 truncates toward zero
        {0.0, 4.01, 320, 0},
        {6.39, -5.11, 639, 455},
        {6.38, -5.10, 638, 454},   // both stored a little toward the origin
        {0.06, -0.06, 322, 202},
    };
    for (const auto& c : cases) {
        int16_t px = -1, py = -1;
        ASSERT_EQ(screen_map(c.x, c.y, &px, &py), 1);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.y;
    }
}

TEST(ScreenMap, DropsPointsThatDoNotFitAPixel)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = {{nan, 0}, {0, nan}, {inf, 0}, {0, -inf}, {700, 0}, {-700, 0}, {0, 700}, {1e300, 1e300}};
    for (const auto& c : cases) {
        int16_t px = 7, py = 7;
        EXPECT_EQ(screen_map(c[0], c[1], &px, &py), 0) << c[0] << "," << c[1];
        EXPECT_EQ(px, 7);
        EXPECT_EQ(py, 7);
    }
    int16_t px = 0, py = 0;
    EXPECT_EQ(screen_map(648.0, -648.0, &px, &py), 1);  // 32720, 32600: still a pixel
    EXPECT_EQ(px, 32720);
    EXPECT_EQ(py, 32600);
}

// Through the inverse and back a pixel may move one step toward smaller
// coordinates, never more, never the other way.
TEST(ScreenMap, RoundTripMovesAtMostOnePixelDown)
{
    int16_t px = 0, py = 0;
    world_point w = pixel_to_world(323, 203);
    EXPECT_EQ(w.x, 0.06);
    EXPECT_EQ(w.y, -0.06);
    screen_map(w.x, w.y, &px, &py);
    EXPECT_EQ(px, 322);
    EXPECT_EQ(py, 202);

    w = pixel_to_world(0, 0);
    EXPECT_EQ(w.x, -6.4);
    EXPECT_EQ(w.y, 4.0);
    screen_map(w.x, w.y, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);

    for (int16_t c = 0; c < 640; ++c) {
        w = pixel_to_world(c, c < 480 ? c : 479);
        screen_map(w.x, w.y, &px, &py);
        EXPECT_TRUE(px == c || px == c - 1) << c;
    }
}

class Plotting : public HeadlessScreen {
protected:
    void SetUp() override
    {
        open_screen(480);
        select_plot_area();
    }
    static std::set<std::pair<int, int>> lit(int colour)
    {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel_at(x, y) == colour)
                    s.insert({x, y});
        return s;
    }
};

TEST_F(Plotting, PointIsOnePixelOrATwoByTwoBlock)
{
    thick_pixels = 0;
    plot_point(0.0, 0.0, 4);
    EXPECT_EQ(lit(4), (std::set<std::pair<int, int>>{{320, 200}}));

    thick_pixels = 1;
    plot_point(1.0, 1.0, 6);
    EXPECT_EQ(lit(6), (std::set<std::pair<int, int>>{{370, 150}, {370, 151}, {371, 151}, {371, 150}}));
    // On the plot area's last column and row the block loses its outer pixels.
    plot_point(6.39, -5.11, 9);
    EXPECT_EQ(lit(9), (std::set<std::pair<int, int>>{{639, 455}}));
    thick_pixels = 0;
}

TEST_F(Plotting, MarkerIsTheRingOfTwentyEightPixels)
{
    const char* ring[7] = {
        "..###..",
        ".#####.",
        "##...##",
        "##...##",
        "##...##",
        ".#####.",
        "..###..",
    };
    std::set<std::pair<int, int>> expected;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (ring[dy + 3][dx + 3] == '#')
                expected.insert({320 + dx, 200 + dy});
    ASSERT_EQ(expected.size(), 28u);

    draw_marker(0.0, 0.0, 14);
    EXPECT_EQ(lit(14), expected);
}

TEST_F(Plotting, MarkerIsClippedByThePlotArea)
{
    draw_marker(-6.38, 4.0, 14);  // centre (1, 0)
    for (const auto& p : lit(14)) {
        EXPECT_GE(p.first, 0);
        EXPECT_GE(p.second, 0);
    }
    EXPECT_EQ(lit(14).size(), 11u);  // the ring's lower right part: rows 0 to 3, columns 0 to 4

    draw_marker(0.0, -5.08, 13);  // centre row 454, one row above the bar's top
    for (const auto& p : lit(13))
        EXPECT_LE(p.second, 455);
    EXPECT_EQ(lit(13).size(), 20u);  // the ring's two bottom rows (456, 457) are cut off
}

TEST_F(Plotting, MarkersOfAllFivePointsInMarkerColour)
{
    point_table points = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    marker_colour = 11;
    draw_markers(points);
    marker_colour = 14;
    EXPECT_EQ(lit(11).size(), 5u * 28u);
}

// A hyperbola's points run off to many thousands of units near its
// asymptotes: they are dropped or clipped, never wrapped onto the screen.
TEST_F(Plotting, FarPointsOfAHyperbolaStayOffTheScreen)
{
    const point_table points = {{0, 0}, {0.5, 2}, {1, 1}, {2, 0.5}, {-0.25, -4}, {-4, -0.25}};
    trace_conic(points);
    int curve = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel_at(x, y) == curve_colour) {
                ++curve;
                ASSERT_LE(y, 455);
                const world_point w = pixel_to_world(static_cast<int16_t>(x), static_cast<int16_t>(y));
                // Within a pixel or two of xy = 1.
                ASSERT_LT(std::fabs(w.x * w.y - 1.0), 0.05 * (std::fabs(w.x) + std::fabs(w.y)) + 0.05)
                    << x << "," << y;
            }
    EXPECT_GT(curve, 300);
}
