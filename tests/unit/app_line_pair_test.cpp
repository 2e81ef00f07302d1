// Five points on a pair of lines: the pass draws both lines whole.
#include <cmath>
#include <vector>

#include "screen_test_support.h"

#include "app/pass.h"
#include "base/screen_map.h"

namespace {

class LinePair : public HeadlessScreen {
protected:
    void SetUp() override
    {
        reset_program_values();
        angle_step = 0.1;
        open_screen(480);
    }
    void TearDown() override
    {
        reset_program_values();
        HeadlessScreen::TearDown();
    }
};

// a x + b y = c.
struct line {
    double a, b, c;
};

double pixels_from(const line& l, world_point w)
{
    return std::fabs(l.a * w.x + l.b * w.y - l.c) / std::hypot(l.a, l.b) * 50;
}

// Every curve pixel lies on one of the lines, and each line is lit within a
// pixel at every step of a fifth of a unit along it across the plot area.
TEST_F(LinePair, BothLinesAcrossThePlotArea)
{
    const struct {
        const char* what;
        point_table points;
        line first, second;
    } cases[] = {
        {"crossing lines", {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}}, {1, -1, 0}, {1, 1, 1}},
        {"parallel lines", {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}, {0, 1, 0}, {0, 1, 1}},
        {"crossing at a point", {{0, 0}, {0.5, 0.5}, {1, -1}, {-3, -3}, {2, -2}, {2, 2}}, {1, -1, 0}, {1, 1, 0}},
        // P1 P2 P3 not on a line though their cross terms are 6 and -6.
        {"P1 P4 P5 on a line", {{0, 0}, {0, 0}, {1, 2}, {-3, 6}, {1, -1}, {-2, 2}}, {1, 1, 0}, {1, 1, 3}},
        {"steep and flat", {{0, 0}, {0.1, -3}, {0.1, 0}, {0.1, 3}, {-5, 1}, {5, 1.4}}, {1, 0, 0.1}, {-0.04, 1, 1.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        clearviewport();
        exact_point_table exact;
        exact_from_points(c.points, exact);
        testing::internal::CaptureStdout();  // no report file: its message
        EXPECT_EQ(run_pass(c.points, exact), conic_kind::none);
        testing::internal::GetCapturedStdout();
        for (int y = 0; y <= 455; ++y)
            for (int x = 0; x < 640; ++x)
                if (platform::pixel_at(x, y) == curve_colour) {
                    const world_point w = pixel_to_world(static_cast<int16_t>(x), static_cast<int16_t>(y));
                    ASSERT_LT(std::fmin(pixels_from(c.first, w), pixels_from(c.second, w)), 1.5)
                        << x << "," << y;
                }
        for (const line& l : {c.first, c.second}) {
            // Along the line from its foot nearest the origin, both ways.
            const double n = std::hypot(l.a, l.b);
            const world_point foot = {l.a * l.c / (n * n), l.b * l.c / (n * n)};
            const world_point along = {-l.b / n, l.a / n};
            int lit = 0, inside = 0;
            for (double u = -10; u <= 10; u += 0.2) {
                const world_point w = {foot.x + u * along.x, foot.y + u * along.y};
                int16_t px, py;
                if (!screen_map(w.x, w.y, &px, &py) || px < 2 || px > 637 || py < 2 || py > 453)
                    continue;
                ++inside;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = near || platform::pixel_at(px + dx, py + dy) == curve_colour;
                lit += near ? 1 : 0;
            }
            EXPECT_GT(inside, 20);
            EXPECT_EQ(lit, inside) << l.a << " x + " << l.b << " y = " << l.c;
        }
    }
}

}  // namespace
