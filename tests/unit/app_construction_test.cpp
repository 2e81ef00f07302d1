// --construcao: the construction shown over the picture while a pass is
// traced, checked against a model of the construction in homogeneous
// coordinates, and the run left exactly as without the option.
#include <gif_lib.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/construction.h"
#include "base/screen_map.h"
#include "geometry/tracing.h"
#include "overlay/scene.h"
#include "platform/overlay_layer.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "headless_input.h"
#include "png_read.h"
#include "run_harness.h"
#include "screen/layout.h"

namespace {

// --- The model: points and lines as long double triples -------------------

struct triple {
    long double a, b, c;
};

triple cross(triple u, triple v)
{
    return {u.b * v.c - u.c * v.b, u.c * v.a - u.a * v.c, u.a * v.b - u.b * v.a};
}

triple point(world_point p)
{
    return {p.x, p.y, 1.0L};
}

// The line through two points, or the meeting point of two lines.
triple join(triple p, triple q)
{
    return cross(p, q);
}

struct model_point {
    long double x, y;
    bool finite;
};

model_point meet(triple l, triple m)
{
    const triple p = cross(l, m);
    if (std::fabs(p.c) < 1e-30L)
        return {0, 0, false};
    return {p.a / p.c, p.b / p.c, true};
}

struct model_step {
    model_point F, G, H, X;
    triple turning;
};

model_step model_at(const point_table& P, double t)
{
    model_step s;
    s.F = meet(join(point(P[2]), point(P[5])), join(point(P[1]), point(P[4])));
    const long double angle = t * 3.14159265358979323846264338327950288L / 180.0L;
    // The turning line: through F with the direction (cos, sin), a point at
    // infinity in homogeneous terms.
    s.turning = join({s.F.x, s.F.y, 1.0L}, {std::cos(angle), std::sin(angle), 0.0L});
    s.G = meet(s.turning, join(point(P[1]), point(P[3])));
    s.H = meet(s.turning, join(point(P[3]), point(P[5])));
    s.X = meet(join(point(P[2]), {s.G.x, s.G.y, 1.0L}), join(point(P[4]), {s.H.x, s.H.y, 1.0L}));
    return s;
}

// The screen pixel of a world point: 50 pixels a unit, the origin at (320, 200).
void pixel_of(long double x, long double y, long double* px, long double* py)
{
    *px = x * 50.0L + 320.0L;
    *py = 200.0L - y * 50.0L;
}

// --- Reading frames --------------------------------------------------------

// The picture itself, without what is shown over it.
std::vector<uint8_t> framebuffer_copy()
{
    return std::vector<uint8_t>(platform::framebuffer_pixels(), platform::framebuffer_pixels() + 640 * 480);
}

constexpr int width = 640;
constexpr int plot_bottom = 455;  // 480 rows, the status bar below

struct frame_view {
    const std::vector<uint8_t>& pixels;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The mark of a point: a white dot in rings, black, white, black.
bool mark_at(const frame_view& f, int x, int y)
{
    if (x < 3 || y < 3 || x > width - 4 || y > plot_bottom - 3)
        return false;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int ring = std::max(std::abs(dx), std::abs(dy));
            if ((f.at(x + dx, y + dy) == 15) != (ring % 2 == 0))
                return false;
        }
    return true;
}

bool mark_near(const frame_view& f, const model_point& p)
{
    long double px, py;
    pixel_of(p.x, p.y, &px, &py);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (mark_at(f, static_cast<int>(std::floor(px)) + dx, static_cast<int>(std::floor(py)) + dy))
                return true;
    return false;
}

int marks_in(const frame_view& f)
{
    int n = 0;
    for (int y = 3; y <= plot_bottom - 3; ++y)
        for (int x = 3; x < width - 3; ++x)
            n += mark_at(f, x, y);
    return n;
}

// The share of points along the model's line (a x + b y + c = 0 in world
// units) inside the plot area where the frame has a coloured pixel within
// one pixel.
double drawn_share(const frame_view& f, triple line)
{
    int samples = 0, drawn = 0;
    // Walk the pixel columns, or the rows for a steep line.
    const bool steep = std::fabs(line.b) < std::fabs(line.a);
    for (int i = 4; i < (steep ? plot_bottom - 4 : width - 4); i += 7) {
        long double x, y, px, py;
        if (steep) {
            y = (200.0L - i) / 50.0L;
            x = -(line.b * y + line.c) / line.a;
        } else {
            x = (i - 320.0L) / 50.0L;
            y = -(line.a * x + line.c) / line.b;
        }
        pixel_of(x, y, &px, &py);
        if (px < 4 || px > width - 5 || py < 4 || py > plot_bottom - 4)
            continue;
        ++samples;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = f.at(static_cast<int>(px) + dx, static_cast<int>(py) + dy) != 0;
        drawn += found;
    }
    return samples == 0 ? -1.0 : static_cast<double>(drawn) / samples;
}

bool inside_plot(const model_point& p)
{
    long double px, py;
    pixel_of(p.x, p.y, &px, &py);
    return p.finite && px >= 3 && px <= width - 4 && py >= 3 && py <= plot_bottom - 3;
}

const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
const point_table hyperbola = {{0, 0}, {1, 1}, {2, 0.5}, {-1, -1}, {-2, -0.5}, {0.5, 2}};
const point_table parabola = {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}};
const point_table no_pivot = {{0, 0}, {-2, 0}, {-1, 1}, {0, -1}, {2, 0}, {1, 1}};

// Graphics mode on the test display, nothing drawn yet.
class ConstructionFrames : public InputSession {
protected:
    void SetUp() override
    {
        reset_program_values();
        InputSession::SetUp();
        ASSERT_EQ(start_graphics(), 1);
    }
    void TearDown() override
    {
        overlay::hide_construction();
        closegraph();
        reset_program_values();
        InputSession::TearDown();
    }

    // The frame the window shows with the construction of angle t.
    std::vector<uint8_t> frame_at(const point_table& P, double t)
    {
        overlay::construction_picture picture;
        overlay::construction_picture_at(P, t, "t = 123.45 graus  x1/8", &picture);
        overlay::show_construction(picture, true);
        platform::present_changes();
        return screen.last_frame();
    }
};

void expect_step_shown(const frame_view& f, const point_table& P, double t)
{
    const model_step s = model_at(P, t);
    int expected_marks = 0;
    const model_point* points[] = {&s.F, &s.G, &s.H, &s.X};
    const char* names = "FGHX";
    for (int i = 0; i < 4; ++i)
        if (inside_plot(*points[i])) {
            ++expected_marks;
            EXPECT_TRUE(mark_near(f, *points[i])) << names[i] << " at t = " << t;
        }
    EXPECT_EQ(marks_in(f), expected_marks) << "t = " << t;
    const triple lines[] = {
        join(point(P[1]), point(P[4])), join(point(P[2]), point(P[5])), s.turning,
        join(point(P[1]), point(P[3])), join(point(P[3]), point(P[5])),
        join(point(P[2]), {s.G.x, s.G.y, 1.0L}), join(point(P[4]), {s.H.x, s.H.y, 1.0L})};
    const char* line_names[] = {"P1P4", "P2P5", "FM", "P1P3", "P3P5", "P2G", "P4H"};
    for (int i = 0; i < 7; ++i)
        EXPECT_GT(drawn_share(f, lines[i]), 0.9) << line_names[i] << " at t = " << t;
}

}  // namespace

TEST_F(ConstructionFrames, PointsAndLinesWhereTheModelPutsThem)
{
    struct shown_step {
        const point_table* points;
        double t;
    };
    // Angles where no mark or label covers another.
    const point_table hyperbola_reordered = {{0, 0}, {1, 1}, {2, 0.5}, {-1, -1}, {0.5, 2}, {-2, -0.5}};
    const shown_step steps[] = {{&ellipse, 60.0},  {&ellipse, 90.0},
                                {&ellipse, 150.0}, {&parabola, 75.0},
                                {&hyperbola_reordered, 5.0}, {&hyperbola_reordered, 125.0}};
    for (const shown_step& s : steps) {
        const std::vector<uint8_t> frame = frame_at(*s.points, s.t);
        expect_step_shown(frame_view{frame}, *s.points, s.t);
    }
}

namespace {

// The share of points of the segment from a to b (world units), at the
// fractions from s0 to s1 of the way and inside the plot area, with a pixel
// of this colour within one pixel; -1 when none is inside.
double colour_share(const frame_view& f, model_point a, model_point b, long double s0, long double s1, int colour)
{
    int samples = 0, found = 0;
    for (int i = 0; i <= 60; ++i) {
        const long double s = s0 + (s1 - s0) * i / 60.0L;
        long double px, py;
        pixel_of(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), &px, &py);
        if (px < 4 || px > width - 5 || py < 4 || py > plot_bottom - 4)
            continue;
        ++samples;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = f.at(static_cast<int>(px) + dx, static_cast<int>(py) + dy) == colour;
        found += near;
    }
    return samples == 0 ? -1.0 : static_cast<double>(found) / samples;
}

// The top-left corner of the text in white glyphs of 8 x 16 (each font row
// twice), searched over the plot area: where at most a tenth of its cells'
// pixels differ (white where the glyph has a pixel, not white elsewhere;
// a mark or a point's label may lie over it). (-1, -1) when not there.
std::pair<int, int> find_tall_text(const frame_view& f, const std::string& text)
{
    const int w = static_cast<int>(text.size()) * 8;
    const int budget = w * 16 / 10;
    for (int y = 1; y + 17 < plot_bottom; ++y)
        for (int x = 1; x + w < width; ++x) {
            int wrong = 0;
            for (size_t c = 0; c < text.size() && wrong <= budget; ++c) {
                const uint8_t* glyph = platform::glyph_rows(static_cast<unsigned char>(text[c]));
                for (int row = 0; row < 16 && wrong <= budget; ++row)
                    for (int col = 0; col < 8; ++col) {
                        const bool on = (glyph[row / 2] & (0x80 >> col)) != 0;
                        wrong += on != (f.at(x + static_cast<int>(c) * 8 + col, y + row) == 15);
                    }
            }
            if (wrong <= budget)
                return {x, y};
        }
    return {-1, -1};
}

}  // namespace

TEST_F(ConstructionFrames, HexagonAndPascalLineWhereTheModelPutsThem)
{
    struct shown_step {
        const point_table* points;
        double t;
    };
    const point_table hyperbola_reordered = {{0, 0}, {1, 1}, {2, 0.5}, {-1, -1}, {0.5, 2}, {-2, -0.5}};
    const shown_step steps[] = {{&ellipse, 60.0}, {&ellipse, 150.0}, {&parabola, 75.0}, {&hyperbola_reordered, 125.0}};
    for (const shown_step& st : steps) {
        SCOPED_TRACE("t = " + std::to_string(st.t));
        const point_table& P = *st.points;
        const std::vector<uint8_t> frame = frame_at(P, st.t);
        const frame_view f{frame};
        const model_step m = model_at(P, st.t);
        ASSERT_TRUE(m.X.finite);
        const model_point corner[7] = {{P[1].x, P[1].y, true}, {P[3].x, P[3].y, true}, {P[5].x, P[5].y, true},
                                       {P[2].x, P[2].y, true}, m.X, {P[4].x, P[4].y, true},
                                       {P[1].x, P[1].y, true}};
        // The colour of the side P1P3, away from its ends, the same on
        // every side, neither the curve's (4) nor its twin's.
        int hexagon = -1;
        for (int colour = 1; colour < 16 && hexagon < 0; ++colour)
            if (colour_share(f, corner[0], corner[1], 0.15L, 0.85L, colour) > 0.8)
                hexagon = colour;
        ASSERT_GT(hexagon, 0);
        EXPECT_NE(hexagon, 4);
        EXPECT_NE(hexagon, 12);
        for (int i = 0; i < 6; ++i) {
            const double on = colour_share(f, corner[i], corner[i + 1], 0.15L, 0.85L, hexagon);
            if (on >= 0) {
                EXPECT_GT(on, 0.8) << "side " << i;
            }
            // Only the side: its line beyond the corners has other colours.
            const double beyond = colour_share(f, corner[i], corner[i + 1], 1.15L, 1.6L, hexagon);
            if (beyond >= 0) {
                EXPECT_LT(beyond, 0.2) << "beyond side " << i;
            }
        }
        // The name beside the turning line: its centre within 30 pixels of it.
        const auto [x, y] = find_tall_text(f, "reta de Pascal");
        ASSERT_GE(x, 0);
        const long double cx = x + 56, cy = y + 8;
        const long double wx = (cx - 320.0L) / 50.0L, wy = (200.0L - cy) / 50.0L;
        const triple& l = m.turning;
        const long double distance = std::fabs(l.a * wx + l.b * wy + l.c) / std::hypot(l.a, l.b) * 50.0L;
        EXPECT_LT(distance, 30.0L);
    }
}

TEST_F(ConstructionFrames, HyperbolaNearItsAsymptotesHasItsPointFarOutside)
{
    // The model's first angle where X lies a thousand units away.
    double t = 0.0;
    for (; t < 180.0; t += 0.01) {
        const model_step s = model_at(hyperbola, t);
        if (s.X.finite && std::hypot(s.X.x, s.X.y) > 1000.0L)
            break;
    }
    ASSERT_LT(t, 180.0);
    const std::vector<uint8_t> frame = frame_at(hyperbola, t);
    const frame_view f{frame};
    expect_step_shown(f, hyperbola, t);
    EXPECT_FALSE(inside_plot(model_at(hyperbola, t).X));
}

TEST_F(ConstructionFrames, WithoutAPivotOnlyTheTwoLines)
{
    const std::vector<uint8_t> frame = frame_at(no_pivot, 45.0);
    const frame_view f{frame};
    EXPECT_EQ(marks_in(f), 0);
    EXPECT_GT(drawn_share(f, join(point(no_pivot[1]), point(no_pivot[4]))), 0.9);
    EXPECT_GT(drawn_share(f, join(point(no_pivot[2]), point(no_pivot[5]))), 0.9);
    EXPECT_LT(drawn_share(f, join(point(no_pivot[1]), point(no_pivot[3]))), 0.2);
}

TEST_F(ConstructionFrames, AngleInTheStatusFieldsAndNothingLeftAfterwards)
{
    const std::vector<uint8_t> frame = frame_at(ellipse, 123.45);
    // The text over both fields as the graphics library writes it.
    setviewport(1, 455, field_end - 1, 479, 1);
    clearviewport();
    setcolor(15);
    outtextxy(30, 5, "t = 123.45 graus  x1/8");
    for (int y = 456; y < 480; ++y)
        for (int x = 1; x < field_end; ++x)
            ASSERT_EQ(frame[y * width + x], platform::pixel_at(x, y)) << x << "," << y;
    overlay::hide_construction();
    platform::present_changes();
    const std::vector<uint8_t>& after = screen.last_frame();
    const uint8_t* pixels = platform::framebuffer_pixels();
    EXPECT_TRUE(std::equal(after.begin(), after.end(), pixels));
}

TEST_F(ConstructionFrames, NoLineOrMarkInTheColourOfTheCurve)
{
    for (int16_t colour = 1; colour <= 14; ++colour) {
        curve_colour = colour;
        const std::vector<uint8_t> frame = frame_at(ellipse, 60.0);
        int changed = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            ASSERT_NE(frame[i], colour) << "pixel " << i;
            changed += frame[i] != 0;
        }
        EXPECT_GT(changed, 2000);
    }
}

TEST_F(ConstructionFrames, SameStepsAndPixelsAsThePlainSweep)
{
    const point_table* conics[] = {&ellipse, &hyperbola, &parabola, &no_pivot};
    screen.key(1000000000);  // the window stays open through the paced halves
    for (double step : {0.01, 0.1, 1.0}) {
        angle_step = step;
        for (const point_table* P : conics) {
            std::vector<int> plain, shown;
            auto keep = [](int16_t x, int16_t y, void* to) {
                static_cast<std::vector<int>*>(to)->push_back(x * 1000 + y);
            };
            const int64_t plain_steps = sweep_conic_pixels(*P, keep, &plain);
            // The shown sweep plots through its callback's context-free
            // signature: gather through a static.
            static std::vector<int>* target;
            target = &shown;
            const int64_t shown_steps =
                sweep_shown(*P, [](int16_t x, int16_t y, void*) { target->push_back(x * 1000 + y); });
            EXPECT_EQ(shown_steps, plain_steps) << step;
            EXPECT_EQ(shown, plain) << step;
            // The last construction shown stays, no longer following a pass.
            EXPECT_TRUE(overlay::construction_on());
            EXPECT_FALSE(platform::overlay_moving());
        }
    }
}

namespace {

// The keys as the window gives them (SDL's key codes).
constexpr int right_arrow = 0x4000004F;
constexpr int left_arrow = 0x40000050;

struct field_seen {
    double at;
    double t;
    std::string rest;  // what follows the angle
};

// "t = 30.10 graus  x1  pausa" -> 30.10 and "x1  pausa".
field_seen parse_field(double at, const std::string& text)
{
    field_seen f{at, -1.0, ""};
    const std::string unit = " graus  ";
    const size_t end = text.find(unit);
    if (text.rfind("t = ", 0) == 0 && end != std::string::npos) {
        f.t = std::stod(text.substr(4, end - 4));
        f.rest = text.substr(end + unit.size());
    }
    return f;
}

}  // namespace

TEST_F(ConstructionFrames, KeysPauseStepAndPaceTheShownHalfAndNotTheSweep)
{
    angle_step = 0.1;
    std::vector<int> plain, shown;
    auto keep = [](int16_t x, int16_t y, void* to) { static_cast<std::vector<int>*>(to)->push_back(x * 1000 + y); };
    const int64_t plain_steps = sweep_conic_pixels(ellipse, keep, &plain);

    screen.key(1000, ' ');  // pause, near 30 degrees
    screen.key(2000, right_arrow);
    screen.key(2100, right_arrow);
    screen.key(2200, left_arrow);
    screen.key(2500, '+');
    screen.key(3000, ' ');  // on at twice the pace
    screen.key(4000, '-');
    screen.key(4001, '-');  // half the pace
    screen.key(5000, 13);   // Enter: the rest at full speed
    std::vector<field_seen> seen;
    screen.on_present = [&](const host::headless_display& d) {
        if (platform::overlay_moving())
            seen.push_back(parse_field(static_cast<double>(d.last_present_at()), overlay::construction_field_text()));
    };
    static std::vector<int>* target;
    target = &shown;
    const uint64_t start = screen.clock();
    const int64_t steps = sweep_shown(ellipse, [](int16_t x, int16_t y, void*) { target->push_back(x * 1000 + y); });
    screen.on_present = nullptr;
    EXPECT_EQ(steps, plain_steps);
    EXPECT_EQ(shown, plain);
    ASSERT_EQ(start, 0u);

    // The angle a pace of 180 degrees in 6 s gives, each look a step of
    // 0.1 degrees behind at most, a frame a refresh (16 ms) late.
    auto near = [](double t, double expected) { return t >= expected - 0.7 && t <= expected + 0.2; };
    double paused_at = -1, resumed_at = -1, halved_at = -1;
    for (const field_seen& f : seen) {
        SCOPED_TRACE(std::to_string(f.at) + " ms: " + std::to_string(f.t) + " " + f.rest);
        ASSERT_GE(f.t, 0.0);
        if (f.at < 1000) {
            EXPECT_TRUE(near(f.t, f.at * 0.03));
            EXPECT_EQ(f.rest, "x1");
        } else if (f.at < 2000) {
            if (paused_at < 0)
                paused_at = f.t;
            EXPECT_NEAR(paused_at, 30.0, 0.7);
            EXPECT_DOUBLE_EQ(f.t, paused_at);
            EXPECT_EQ(f.rest, "x1  pausa");
        } else if (f.at < 3000) {
            // One step on, another, one back; then the faster pace.
            const double expected = f.at < 2100 ? 0.1 : f.at < 2200 ? 0.2 : 0.1;
            EXPECT_NEAR(f.t - paused_at, expected, 1e-9);
            EXPECT_EQ(f.rest, f.at < 2500 ? "x1  pausa" : "x2  pausa");
        } else if (f.at < 4000) {
            if (resumed_at < 0)
                resumed_at = f.t;
            EXPECT_NEAR(resumed_at, paused_at + 0.1, 0.25);  // where the sweep went
            EXPECT_TRUE(near(f.t, resumed_at + (f.at - 3000) * 0.06));
            EXPECT_EQ(f.rest, "x2");
        } else if (f.at > 4001 && f.at < 5000) {
            if (halved_at < 0)
                halved_at = f.t;
            EXPECT_TRUE(near(f.t, halved_at + (f.at - 4001) * 0.015));
            EXPECT_EQ(f.rest, "x1/2");
        } else {
            EXPECT_LE(f.at, 5000 + 20);  // Enter ended the shown half
        }
    }
    EXPECT_GT(resumed_at, 0.0);
    EXPECT_GT(halved_at, 0.0);
    // Frames all through: none of the periods went unseen.
    EXPECT_GT(seen.size(), 150u);
}

// --- Whole runs ---------------------------------------------------------------

namespace {

struct conic_run {
    const char* name;
    const char* typed;
    int shown_ms;    // how long the construction stays on the screen
    int min_frames;  // frames showing it, at least
    const char* equation;  // the line shown after the pass, from the record
};

const conic_run conic_runs[] = {
    {"Ellipse", "-2 0\n-2 1\n0 -2\n0 1\n1 -2\n", paced_half_ms, 150,
     "Elipse: -0.5x\xC2\xB2 - 0.5y\xC2\xB2 - 0.5xy - 0.5x - 0.5y + 1 = 0"},
    {"Hyperbola", "1 1\n2 0.5\n-1 -1\n-2 -0.5\n0.5 2\n", paced_half_ms, 150, "Hiperbole: -xy + 1 = 0"},
    {"Parabola", "0 0\n1 1\n-1 1\n2 4\n-2 4\n", paced_half_ms, 150, "Parabola: -x\xC2\xB2 + y = 0"},
    // P2P5 parallel to P1P4: drawn over another order of the points.
    {"NoPivotInTheGivenOrder", "-2 0\n-1 1\n0 -1\n2 0\n1 1\n", paced_half_ms, 150,
     "Elipse: 0.25x\xC2\xB2 + 0.875y\xC2\xB2 - 0.125y - 1 = 0"},
    // Five points on a line: no order has a pivot, and no conic to name.
    {"NoPivotInAnyOrder", "0 0\n1 1\n2 2\n3 3\n4 4\n", lone_lines_ms, 1, nullptr},
};

// The equation line of one row at the top-left corner of the frame: a black
// box 4 pixels wider than the text on every side, the text white in the
// font's glyphs with each row drawn twice. A "Â²" (a glyph of the line's
// own) is only held to black and white.
void expect_equation_line(const std::vector<uint8_t>& frame, const std::string& text)
{
    std::vector<int> chars;  // the font's character, or -1 for the superscript
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xC2) {
            chars.push_back(-1);
            ++i;
        } else {
            chars.push_back(static_cast<unsigned char>(text[i]));
        }
    }
    const int right = static_cast<int>(chars.size()) * 8 + 7, bottom = 23;
    int white = 0;
    for (int y = 0; y <= bottom + 1; ++y)
        for (int x = 0; x <= right + 1; ++x) {
            const int shown = frame[static_cast<size_t>(y) * 640 + x];
            if (x > right || y > bottom) {
                // Just outside: not the box's black unless the picture's.
                continue;
            }
            int expected = 0;
            if (x >= 4 && x < right - 3 && y >= 4 && y < 20) {
                const int c = chars[static_cast<size_t>((x - 4) / 8)];
                if (c < 0) {
                    ASSERT_TRUE(shown == 0 || shown == 15) << x << "," << y;
                    white += shown == 15;
                    continue;
                }
                const uint8_t* glyph = platform::glyph_rows(static_cast<unsigned char>(c));
                expected = glyph != nullptr && (glyph[(y - 4) / 2] & (0x80 >> ((x - 4) % 8))) ? 15 : 0;
            }
            ASSERT_EQ(shown, expected) << text << " at " << x << "," << y;
            white += shown == 15;
        }
    EXPECT_GT(white, static_cast<int>(chars.size()) * 8);
}

void PrintTo(const conic_run& c, std::ostream* os)
{
    *os << c.name;
}

// Watches the frames a run presents: when the construction first came on
// the screen and when it went, and the frames between.
struct frame_watch {
    long long first = -1, gone = -1;
    int with_construction = 0;
    long long shortest_gap = 1 << 30;
    void attach(host::headless_display& d)
    {
        d.on_present = [this](const host::headless_display& shown) {
            const long long at = static_cast<long long>(shown.last_present_at());
            if (!platform::overlay_moving()) {
                if (first >= 0 && gone < 0)
                    gone = at;
                return;
            }
            if (with_construction > 0)
                shortest_gap = std::min(shortest_gap, at - previous);
            if (first < 0)
                first = at;
            previous = at;
            ++with_construction;
        };
    }

private:
    long long previous = 0;
};

class ConstructionRun : public WholeRun, public ::testing::WithParamInterface<conic_run> {};

}  // namespace

TEST_P(ConstructionRun, LeavesThePictureAndRecordOfTheRunWithoutIt)
{
    const conic_run& c = GetParam();
    for (const char* step : {"0.01", "1"}) {
        display.key(display.clock() + 100000);
        const run_result plain = run({"zantiro", step, "0", "k"}, c.typed);
        const std::vector<uint8_t> plain_frame = framebuffer_copy();
        std::remove("zantiro.txt");

        host::headless_display shown_display{true};
        host::use_display(&shown_display);
        frame_watch watch;
        watch.attach(shown_display);
        shown_display.key(100000);
        // The option anywhere among the others.
        const run_result shown = run({"zantiro", step, "--construcao", "0", "k"}, c.typed);
        std::remove("zantiro.txt");
        host::use_display(&display);

        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.report, plain.report);
        EXPECT_EQ(shown.out, plain.out);
        EXPECT_EQ(framebuffer_copy(), plain_frame) << step;
        // The window ends with the kind and the equation over the picture.
        if (c.equation != nullptr)
            expect_equation_line(shown_display.last_frame(), c.equation);
        EXPECT_FALSE(overlay::construction_on());
        // Paced whatever the step, one frame a refresh at most.
        const long long lasted = watch.gone - watch.first;
        EXPECT_GE(lasted, c.shown_ms - 50) << step;
        EXPECT_LE(lasted, c.shown_ms + 50) << step;
        EXPECT_GE(watch.shortest_gap, 16) << step;
        EXPECT_GE(watch.with_construction, c.min_frames) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Conics, ConstructionRun, ::testing::ValuesIn(conic_runs),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

namespace {

enum class interruption { key, press };

class InterruptedConstruction : public WholeRun,
                                public ::testing::WithParamInterface<interruption> {};

}  // namespace

TEST_P(InterruptedConstruction, FinishesThePassAtFullSpeedAndIsConsumed)
{
    display.key(100000);
    const run_result plain = run({"zantiro", "0.01", "0", "k"}, example_input);
    const std::vector<uint8_t> plain_frame = framebuffer_copy();
    std::remove("zantiro.txt");

    host::headless_display d{true};
    host::use_display(&d);
    frame_watch watch;
    watch.attach(d);
    if (GetParam() == interruption::key) {
        d.key(2000);
    } else {
        d.press(2000, 100, 100);
        d.release(2080, 100, 100);
    }
    d.key(50000);  // the key the picture waits for
    const run_result shown = run({"zantiro", "--construcao", "0.01", "0", "k"}, example_input);
    host::use_display(&display);

    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.report, plain.report);
    EXPECT_EQ(framebuffer_copy(), plain_frame);
    EXPECT_GE(watch.gone, 2000);
    EXPECT_LT(watch.gone, 2000 + 20);
    // Not taken as the key that ends the run: that one came at 50 s.
    EXPECT_EQ(d.events_left(), 0u);
    EXPECT_GE(d.clock(), 50000u);
}

INSTANTIATE_TEST_SUITE_P(ByKeyOrPress, InterruptedConstruction,
                         ::testing::Values(interruption::key, interruption::press),
                         [](const auto& param_info) {
                             return std::string(param_info.param == interruption::key ? "Key" : "Press");
                         });

using ClosedConstruction = WholeRun;

TEST_F(ClosedConstruction, ClosingTheWindowEndsTheRun)
{
    display.close_window(2000);
    const run_result shown = run({"zantiro", "--construcao", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(shown.status, 0);
    EXPECT_LT(display.clock(), 2100u);
    EXPECT_FALSE(display.is_open());
}

// --- Off-screen: the animation saved ----------------------------------------

namespace {

struct gif_frames {
    int count = -1;
    std::vector<int> delays;
    std::vector<uint8_t> last;  // palette indices of the last frame
    bool palette_ok = false;
};

gif_frames read_gif(const char* path)
{
    gif_frames r;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (gif == nullptr)
        return r;
    if (DGifSlurp(gif) == GIF_OK) {
        r.count = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            r.delays.push_back(control.DelayTime);
        }
        const ColorMapObject* map = gif->SColorMap;
        r.palette_ok = map != nullptr && map->ColorCount >= 16;
        for (int c = 0; r.palette_ok && c < 16; ++c)
            r.palette_ok = map->Colors[c].Red == palette[c].r && map->Colors[c].Green == palette[c].g &&
                           map->Colors[c].Blue == palette[c].b;
        if (gif->ImageCount > 0) {
            const SavedImage& image = gif->SavedImages[gif->ImageCount - 1];
            const size_t size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
            r.last.assign(image.RasterBits, image.RasterBits + size);
        }
    }
    DGifCloseFile(gif, &error);
    return r;
}

class OffscreenAnimation : public WholeRun, public ::testing::WithParamInterface<conic_run> {};

}  // namespace

TEST_P(OffscreenAnimation, SavedBesideThePictureAtTenFramesASecond)
{
    const conic_run& c = GetParam();
    host::headless_display none(false);
    host::use_display(&none);
    const run_result plain = run({"zantiro", "0.01", "0", "k"}, c.typed);
    const std::vector<uint8_t> plain_picture = read_png_indices("zantiro-001.png", 640, 480);
    ASSERT_EQ(plain_picture.size(), 640u * 480u);
    std::remove("zantiro-001.png");
    std::remove("zantiro.txt");

    testing::internal::CaptureStderr();
    const run_result shown = run({"zantiro", "0.01", "0", "k", "--construcao"}, c.typed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.report, plain.report);
    EXPECT_EQ(said,
              "zantiro: figura gravada em zantiro-001.png\n"
              "zantiro: animacao gravada em zantiro-001.gif\n");
    // The picture as the window would show it: the equation line and the
    // last construction over it, never in the curve's colour (4) or its
    // twin.
    const std::vector<uint8_t> saved = read_png_indices("zantiro-001.png", 640, 480);
    ASSERT_EQ(saved.size(), plain_picture.size());
    if (c.equation != nullptr)
        expect_equation_line(saved, c.equation);
    int over = 0;
    for (size_t i = 24 * 640; i < saved.size(); ++i)
        if (saved[i] != plain_picture[i]) {
            ++over;
            ASSERT_NE(saved[i], 4) << i;
            ASSERT_NE(saved[i], 12) << i;
        }
    // The construction's lines at least; five points on one line leave
    // just that line and its labels.
    EXPECT_GT(over, c.equation != nullptr ? 1000 : 400);

    const gif_frames gif = read_gif("zantiro-001.gif");
    const int paced = c.shown_ms / 100;  // frames of a tenth of a second
    std::vector<int> delays(static_cast<size_t>(paced), 10);
    if (c.shown_ms == lone_lines_ms)
        delays.assign(1, 100);
    delays.push_back(300);
    EXPECT_EQ(gif.count, static_cast<int>(delays.size()));
    EXPECT_EQ(gif.delays, delays);
    EXPECT_TRUE(gif.palette_ok);
    EXPECT_EQ(gif.last, saved);
}

INSTANTIATE_TEST_SUITE_P(Conics, OffscreenAnimation, ::testing::ValuesIn(conic_runs),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

using WindowAnimation = WholeRun;

TEST_F(WindowAnimation, CtrlGKeepsThePassAsShownAndPrintScreenWhatIsShown)
{
    display.key(1000, ' ');  // paused two seconds at 30 degrees
    display.key(3000, ' ');
    display.animation(9000);
    display.screenshot(9500);
    display.key(10000);
    std::vector<uint8_t> shown_at_save;
    display.on_present = [&](const host::headless_display& d) {
        if (d.last_present_at() < 9500)
            shown_at_save = d.last_frame();
    };
    const run_result r = run({"zantiro", "--construcao", "0.01", "0", "k"}, example_input);
    display.on_present = nullptr;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    const std::vector<std::string>& titles = display.titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "ZANTIRO - zantiro-001.gif"), titles.end());
    EXPECT_EQ(titles.back(), "ZANTIRO - zantiro-002.png");

    // Print Screen: the window's pixels, the overlay in them.
    const std::vector<uint8_t> picture = read_png_indices("zantiro-002.png", 640, 480);
    EXPECT_EQ(picture, display.last_frame());
    EXPECT_EQ(picture, shown_at_save);
    expect_equation_line(picture, conic_runs[0].equation);

    // The pass as shown: 8 s (6 s of the half and the pause), about ten
    // frames a second, a frame held through the pause, the final picture
    // 3 s.
    const gif_frames gif = read_gif("zantiro-001.gif");
    ASSERT_GT(gif.count, 2);
    EXPECT_TRUE(gif.palette_ok);
    EXPECT_EQ(gif.delays.back(), 300);
    int total = 0, longest = 0;
    for (int i = 0; i + 1 < gif.count; ++i) {
        total += gif.delays[static_cast<size_t>(i)];
        longest = std::max(longest, gif.delays[static_cast<size_t>(i)]);
    }
    EXPECT_NEAR(total, 800, 3);
    EXPECT_NEAR(longest, 200, 15);
    EXPECT_GE(gif.count, 45);
    EXPECT_LE(gif.count, 90);
    EXPECT_EQ(gif.last, shown_at_save);
}

TEST_F(WindowAnimation, CtrlGWithoutAConstructionSavesNothing)
{
    display.animation(2000);
    display.key(3000);
    const run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(display.titles().back(), "ZANTIRO - nenhuma construcao para gravar (use --construcao)");
    EXPECT_EQ(read_bytes("zantiro-001.gif"), "");
}

// --- Mouse mode ---------------------------------------------------------------

namespace {

// The times the construction came on the screen and went, pass by pass.
struct shown_periods {
    std::vector<std::pair<long long, long long>> periods;
    void attach(host::headless_display& d)
    {
        d.on_present = [this](const host::headless_display& shown) {
            const long long at = static_cast<long long>(shown.last_present_at());
            const bool on = platform::overlay_moving();
            if (on && (periods.empty() || periods.back().second >= 0))
                periods.push_back({at, -1});
            else if (!on && !periods.empty() && periods.back().second < 0)
                periods.back().second = at;
        };
    }
};

// Five points placed, P5 picked at 13 s and put down at 14 s, a press away
// from every point at 18 s.
void script_edit(host::headless_display& d)
{
    const int places[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};
    uint64_t t = 1000;
    for (const auto& p : places) {
        d.move(t, p[0], p[1]);
        d.press(t + 10, p[0], p[1]);
        d.release(t + 60, p[0], p[1]);
        t += 1000;
    }
    const int later[3][3] = {{13000, 370, 300}, {14000, 400, 320}, {18000, 600, 50}};
    for (const auto& p : later) {
        d.move(static_cast<uint64_t>(p[0]), p[1], p[2]);
        d.press(static_cast<uint64_t>(p[0] + 10), p[1], p[2]);
        d.release(static_cast<uint64_t>(p[0] + 60), p[1], p[2]);
    }
}

using MouseConstruction = WholeRun;

}  // namespace

TEST_F(MouseConstruction, EveryPassIsShownAndAKeyFinishesOnlyThePass)
{
    script_edit(display);
    const run_result plain = run({"zantiro"});
    ASSERT_EQ(plain.report.find("Conica N. 2"), plain.report.rfind("Conica N. 2"));
    const std::vector<uint8_t> plain_picture(platform::framebuffer_pixels(),
                                             platform::framebuffer_pixels() + 640 * 480);
    std::remove("zantiro.txt");

    host::headless_display d{true};
    host::use_display(&d);
    shown_periods watch;
    watch.attach(d);
    script_edit(d);
    d.key(16000);  // during the second pass's construction
    const run_result shown = run({"zantiro", "--construcao"});
    host::use_display(&display);

    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.report, plain.report);
    EXPECT_TRUE(std::equal(plain_picture.begin(), plain_picture.end(), platform::framebuffer_pixels()));
    ASSERT_EQ(watch.periods.size(), 2u);
    EXPECT_NEAR(static_cast<double>(watch.periods[0].second - watch.periods[0].first), paced_half_ms, 50);
    EXPECT_GE(watch.periods[1].first, 14000);
    EXPECT_GE(watch.periods[1].second, 16000);
    EXPECT_LT(watch.periods[1].second, 16000 + 20);
    // The run went on to the press that ends it.
    EXPECT_GE(d.clock(), 18000u);
}

using AnimationName = WholeRun;

TEST_F(AnimationName, TakesANumberFreeForBothFiles)
{
    host::headless_display none(false);
    host::use_display(&none);
    std::fclose(std::fopen("zantiro-001.gif", "w"));  // an animation left from before
    testing::internal::CaptureStderr();
    run({"zantiro", "--construcao", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zantiro: figura gravada em zantiro-002.png\n"
              "zantiro: animacao gravada em zantiro-002.gif\n");
    EXPECT_EQ(read_bytes("zantiro-001.gif"), "");
    EXPECT_EQ(read_gif("zantiro-002.gif").last, read_png_indices("zantiro-002.png", 640, 480));
}

// Drawn over another order, the points keep their own numbers: each label
// stands at the point of that number, and the pivot is that of the order
// actually swept.
TEST(ConstructionLabels, PointsKeepTheirNumbersInAnotherOrder)
{
    reset_program_values();
    point_order order;
    choose_order(no_pivot, order);
    ASSERT_FALSE(order[1] == 1 && order[2] == 2 && order[3] == 3 && order[4] == 4 && order[5] == 5);
    point_table swept;
    reorder(no_pivot, order, swept);
    ASSERT_TRUE(pivot_usable(swept));
    overlay::construction_picture picture;
    overlay::construction_picture_at(swept, 45.0, nullptr, &picture, &order);
    int numbered = 0;
    bool pivot = false;
    for (int i = 0; i < picture.label_count; ++i) {
        const overlay::overlay_label& l = picture.labels[i];
        const char c = l.text[0];
        if (c == 'F')
            pivot = true;
        if (c < '1' || c > '5' || l.text[1] != '\0')
            continue;
        ++numbered;
        int16_t x, y;
        ASSERT_TRUE(screen_map(no_pivot[c - '0'].x, no_pivot[c - '0'].y, &x, &y));
        EXPECT_EQ(l.x, x) << c;
        EXPECT_EQ(l.y, y) << c;
    }
    EXPECT_EQ(numbered, 5);
    EXPECT_TRUE(pivot);
}
