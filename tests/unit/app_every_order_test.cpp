// The conic drawn whatever the order of its five points: where the given
// order has no pivot the construction runs over another order.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "screen_test_support.h"

#include "app/pass.h"
#include "geometry/conic_fit.h"
#include "geometry/point_order.h"
#include "geometry/tracing.h"
#include "screen/plotting.h"
#include "worked_example.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

class EveryOrder : public HeadlessScreen {
protected:
    void SetUp() override
    {
        reset_program_values();
        open_screen(480);
    }
    void TearDown() override
    {
        reset_program_values();
        HeadlessScreen::TearDown();
    }
    static pixel_set curve_after(void (*draw)(const point_table&), const point_table& points)
    {
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        clearviewport();
        select_plot_area();
        draw(points);
        pixel_set s;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (platform::pixel_at(x, y) == curve_colour)
                    s.insert({x, y});
        return s;
    }
};

// The sweep of the points exactly as given, markers first, as every pass
// drew before other orders were tried.
void trace_as_given(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
    sweep_conic_pixels(points, [](int16_t px, int16_t py, void*) { plot_pixel(px, py, curve_colour); },
                       nullptr);
}

bool odd(const point_order& order)
{
    int inversions = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            inversions += order[i] > order[j] ? 1 : 0;
    return inversions % 2 == 1;
}

// -x²/2 - y²/2 - xy/2 - x/2 - y/2 + 1 over its gradient: the distance of a
// pixel's world point from the ellipse, to first order.
double distance_from_example(int x, int y)
{
    const world_point w = pixel_to_world(static_cast<int16_t>(x), static_cast<int16_t>(y));
    const double f = -0.5 * (w.x * w.x + w.y * w.y + w.x * w.y + w.x + w.y) + 1;
    const double gx = -w.x - 0.5 * w.y - 0.5, gy = -w.y - 0.5 * w.x - 0.5;
    return std::fabs(f) / std::hypot(gx, gy);
}

// Whether the pixels go all the way round the centre (-1/3, -1/3): one at
// least in each of 72 sectors of 5 degrees.
bool all_round(const pixel_set& pixels)
{
    bool seen[72] = {};
    for (const auto& p : pixels) {
        const world_point w = pixel_to_world(static_cast<int16_t>(p.first), static_cast<int16_t>(p.second));
        const double degrees = std::atan2(w.y + 1.0 / 3, w.x + 1.0 / 3) * 180 / M_PI + 180;
        seen[static_cast<int>(degrees / 5) % 72] = true;
    }
    for (bool s : seen)
        if (!s)
            return false;
    return true;
}

// All 120 orders of the worked example draw its ellipse: every curve pixel
// within two pixels of it, and all the way round. An order with a usable
// pivot draws exactly what the sweep of that order drew.
TEST_F(EveryOrder, TheWorkedExampleInAll120Orders)
{
    const pixel_set as_given = curve_after(trace_conic, example_points);
    ASSERT_TRUE(all_round(as_given));
    point_order order = {0, 1, 2, 3, 4, 5};
    int without_pivot = 0;
    do {
        point_table points;
        reorder(example_points, order, points);
        SCOPED_TRACE(testing::Message() << int(order[1]) << int(order[2]) << int(order[3])
                                        << int(order[4]) << int(order[5]));
        const pixel_set drawn = curve_after(trace_conic, points);
        EXPECT_TRUE(all_round(drawn));
        for (const auto& p : drawn)
            ASSERT_LT(distance_from_example(p.first, p.second), 2.0 / 50) << p.first << "," << p.second;
        // The same ellipse and equation in every order, the signs those of
        // the order's cofactors: an odd order changes them all.
        double k[6];
        EXPECT_EQ(fit_conic(points, k[0], k[1], k[2], k[3], k[4], k[5]), conic_kind::ellipse);
        const double sign = k[5] > 0 ? 1 : -1;
        EXPECT_EQ(sign, odd(order) ? -1 : 1);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(k[c], -0.5 * sign) << c;
        EXPECT_EQ(k[5], sign);
        if (pivot_usable(points))
            EXPECT_TRUE(drawn == curve_after(trace_as_given, points));
        else
            ++without_pivot;
        // Next order, lexicographically.
        int i = 4;
        while (i >= 1 && order[i] > order[i + 1])
            --i;
        if (i < 1)
            break;
        int j = 5;
        while (order[j] < order[i])
            --j;
        std::swap(order[i], order[j]);
        for (int a = i + 1, b = 5; a < b; ++a, --b)
            std::swap(order[a], order[b]);
    } while (true);
    // P2P5 parallel to P1P4 in a fifth of the orders.
    EXPECT_EQ(without_pivot, 24);
}

}  // namespace
