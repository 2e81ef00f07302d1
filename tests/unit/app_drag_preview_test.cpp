// The conic of a held point as it is shown while the point is held, against
// the pass that draws it once the point is put down there, in whole runs on
// the headless display.
#include "run_harness.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "overlay/equation_line.h"
#include "overlay/scene.h"

static const int ellipse_pixels[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};

static void place_ellipse(host::headless_display& d)
{
    uint64_t t = 1000;
    for (const auto& p : ellipse_pixels) {
        d.move(t, p[0], p[1]);
        d.press(t + 10, p[0], p[1]);
        d.release(t + 60, p[0], p[1]);
        t += 1000;
    }
}

static void click(host::headless_display& d, uint64_t at, int x, int y)
{
    d.move(at, x, y);
    d.press(at + 10, x, y);
    d.release(at + 60, x, y);
}

// Where the held P5 stops: ellipses and a hyperbola, one below the plot
// area (the curve clipped), one on the line through P3 and P4 (the conic
// splits in lines).
struct stop {
    int x, y;
};
static const stop path[] = {{420, 330}, {470, 120}, {300, 250}, {380, 470}, {320, 400}};
// The first two stops are made during the pause after the pick (6010 to
// 6510), the others after it.
static uint64_t stop_time(size_t i)
{
    return i < 2 ? 6200 + 200 * i : 6800 + 400 * (i - 2);
}

// The second conic's colour.
constexpr int second_colour = 5;

using pixel_set = std::vector<int>;

// The pixels of the colour in a frame's plot area (the status bar below it
// names the kind in its conic's colour), but for a box left out (the
// cursor's).
static pixel_set pixels_of(const uint8_t* frame, int colour, int skip_x, int skip_y)
{
    pixel_set s;
    for (int y = 0; y <= 455; ++y)
        for (int x = 0; x < 640; ++x)
            if (frame[y * 640 + x] == colour && !(x >= skip_x && x < skip_x + 16 && y >= skip_y && y < skip_y + 16))
                s.push_back(y * 640 + x);
    return s;
}

static int records_in(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (size_t at = text.find("Conica N."); at != std::string::npos; at = text.find("Conica N.", at + 1))
        ++n;
    return n;
}

struct preview_case {
    const char* name;
    const char* step;
    const char* thick;
    const char* put_down_step;  // the step whose pass the preview equals
    bool noted;                 // the equation line names the preview's step
};

static void PrintTo(const preview_case& c, std::ostream* os)
{
    *os << c.name;
}

class DragPreview : public WholeRun, public ::testing::WithParamInterface<preview_case> {};

TEST_P(DragPreview, EachStopShowsThePixelsOfThePassPutDownThere)
{
    const preview_case& c = GetParam();
    const size_t stops = std::size(path);

    // P5 picked by a click, then moved along the path; a key ends the run.
    place_ellipse(display);
    click(display, 6000, 370, 300);
    for (size_t i = 0; i < stops; ++i)
        display.move(stop_time(i), path[i].x, path[i].y);
    display.key(stop_time(stops));
    std::vector<pixel_set> shown(stops);
    std::vector<std::string> lines(stops);
    int records_while_held = 0;
    display.on_present = [&](const host::headless_display& d) {
        for (size_t i = stops; i-- > 0;) {
            if (d.clock() < stop_time(i))
                continue;
            // The hand cursor's box (hotspot 5, 1) is left out.
            shown[i] = pixels_of(d.last_frame().data(), second_colour, path[i].x - 5, path[i].y - 1);
            lines[i] = overlay::equation_line_text();
            break;
        }
        records_while_held = std::max(records_while_held, records_in("zantiro.txt"));
    };
    run_result held = run({"zantiro", c.step, c.thick});
    EXPECT_EQ(records_while_held, 1);
    EXPECT_EQ(held.report.find("Conica N. 2"), std::string::npos);

    for (size_t i = 0; i < stops; ++i) {
        host::headless_display put(true);
        host::use_display(&put);
        place_ellipse(put);
        click(put, 6000, 370, 300);
        click(put, 7000, path[i].x, path[i].y);
        put.key(8000);
        run_result r = run({"zantiro", c.put_down_step, c.thick});
        ASSERT_NE(r.report.find("Conica N. 2"), std::string::npos) << i;
        pixel_set drawn = pixels_of(platform::framebuffer_pixels(), second_colour, path[i].x - 5, path[i].y - 1);
        EXPECT_GT(drawn.size(), 28u) << i;
        // The equation line's box hides what lies under it.
        const screen_rect box = overlay::equation_line_box(lines[i].c_str(), screen_rect{0, 0, 639, 455});
        std::erase_if(drawn, [&](int p) {
            return p % 640 >= box.left && p % 640 <= box.right && p / 640 >= box.top && p / 640 <= box.bottom;
        });
        EXPECT_EQ(shown[i], drawn) << "stop " << i;
        // The equation line names the kind as the record does.
        const size_t kind_at = r.report.rfind("Classificacao: ") + 15;
        std::string kind = r.report.substr(kind_at, r.report.find('\r', kind_at) - kind_at);
        if (kind.empty())
            kind = "Conica";  // the line's name for a kind without one
        EXPECT_EQ(lines[i].rfind(kind + ":", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].find("(previa: passo 0.0025)") != std::string::npos, c.noted) << lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DragPreview,
    ::testing::Values(preview_case{"Thin", "0.01", "0", "0.01", false},
                      preview_case{"Thick", "0.01", "1", "0.01", false},
                      preview_case{"FinerThanAFrameAllows", "0.001", "0", "0.0025", true}),
    [](const auto& test) { return std::string(test.param.name); });
