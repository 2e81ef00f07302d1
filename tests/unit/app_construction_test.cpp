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
#include "platform/construction_overlay.h"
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
        platform::hide_construction();
        closegraph();
        reset_program_values();
        InputSession::TearDown();
    }

    // The frame the window shows with the construction of angle t.
    std::vector<uint8_t> frame_at(const point_table& P, double t)
    {
        platform::construction_picture picture;
        construction_picture_at(P, t, true, &picture);
        platform::show_construction(picture);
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

TEST_F(ConstructionFrames, AngleInTheCoordinateFieldAndNothingLeftAfterwards)
{
    const std::vector<uint8_t> frame = frame_at(ellipse, 123.45);
    // The field as the graphics library writes the same text.
    field_write(coordinate_field, 15, "t = 123.45");
    for (int y = 456; y < 480; ++y)
        for (int x = 1; x < field_divider; ++x)
            ASSERT_EQ(frame[y * width + x], platform::pixel_at(x, y)) << x << "," << y;
    platform::hide_construction();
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
            EXPECT_FALSE(platform::construction_shown());
        }
    }
}

// --- Whole runs ---------------------------------------------------------------

namespace {

struct conic_run {
    const char* name;
    const char* typed;
    int shown_ms;    // how long the construction stays on the screen
    int min_frames;  // frames showing it, at least
};

const conic_run conic_runs[] = {
    {"Ellipse", "-2 0\n-2 1\n0 -2\n0 1\n1 -2\n", paced_half_ms, 150},
    {"Hyperbola", "1 1\n2 0.5\n-1 -1\n-2 -0.5\n0.5 2\n", paced_half_ms, 150},
    {"Parabola", "0 0\n1 1\n-1 1\n2 4\n-2 4\n", paced_half_ms, 150},
    // P2P5 parallel to P1P4: drawn over another order of the points.
    {"NoPivotInTheGivenOrder", "-2 0\n-1 1\n0 -1\n2 0\n1 1\n", paced_half_ms, 150},
    // Five points on a line: no order has a pivot.
    {"NoPivotInAnyOrder", "0 0\n1 1\n2 2\n3 3\n4 4\n", lone_lines_ms, 1},
};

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
            if (!platform::construction_shown()) {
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
        const std::vector<uint8_t> plain_frame = display.last_frame();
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
        EXPECT_EQ(shown_display.last_frame(), plain_frame) << step;
        EXPECT_FALSE(platform::construction_shown());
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
    const std::vector<uint8_t> plain_frame = display.last_frame();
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
    EXPECT_EQ(d.last_frame(), plain_frame);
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
    EXPECT_EQ(read_png_indices("zantiro-001.png", 640, 480), plain_picture);

    const gif_frames gif = read_gif("zantiro-001.gif");
    const int paced = c.shown_ms / 100;  // frames of a tenth of a second
    std::vector<int> delays(static_cast<size_t>(paced), 10);
    if (c.shown_ms == lone_lines_ms)
        delays.assign(1, 100);
    delays.push_back(300);
    EXPECT_EQ(gif.count, static_cast<int>(delays.size()));
    EXPECT_EQ(gif.delays, delays);
    EXPECT_TRUE(gif.palette_ok);
    EXPECT_EQ(gif.last, plain_picture);
}

INSTANTIATE_TEST_SUITE_P(Conics, OffscreenAnimation, ::testing::ValuesIn(conic_runs),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --- Mouse mode ---------------------------------------------------------------

namespace {

// The times the construction came on the screen and went, pass by pass.
struct shown_periods {
    std::vector<std::pair<long long, long long>> periods;
    void attach(host::headless_display& d)
    {
        d.on_present = [this](const host::headless_display& shown) {
            const long long at = static_cast<long long>(shown.last_present_at());
            const bool on = platform::construction_shown();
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
    platform::construction_picture picture;
    construction_picture_at(swept, 45.0, false, &picture, &order);
    int numbered = 0;
    bool pivot = false;
    for (int i = 0; i < picture.label_count; ++i) {
        const platform::overlay_label& l = picture.labels[i];
        if (l.text == 'F')
            pivot = true;
        if (l.text < '1' || l.text > '5')
            continue;
        ++numbered;
        int16_t x, y;
        ASSERT_TRUE(screen_map(no_pivot[l.text - '0'].x, no_pivot[l.text - '0'].y, &x, &y));
        EXPECT_EQ(l.x, x) << l.text;
        EXPECT_EQ(l.y, y) << l.text;
    }
    EXPECT_EQ(numbered, 5);
    EXPECT_TRUE(pivot);
}
