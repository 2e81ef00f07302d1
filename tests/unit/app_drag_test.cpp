// Dragging a point: a press on it, the pointer moved with the button down,
// and the release, in whole runs on the headless display.
#include "run_harness.h"

#include <string>
#include <vector>

// Pixels of the worked example's points: (-2, 0), (-2, 1), (0, -2), (0, 1), (1, -2).
static const int ellipse_pixels[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};

// The five points placed with clicks at 1000, 2000, ... 5000 ms.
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

// The P5 line of every record, in order.
static std::vector<std::string> p5_lines(const std::string& report)
{
    std::vector<std::string> lines;
    for (size_t at = report.find("P5 = ("); at != std::string::npos; at = report.find("P5 = (", at + 1))
        lines.push_back(report.substr(at, report.find(')', at) - at + 1));
    return lines;
}

struct drag_case {
    const char* name;
    void (*script)(host::headless_display& d);
    // P5 of each record after the first; world = (px - 320) / 50, (200 - py) / 50.
    std::vector<std::string> moved_p5;
};

static void PrintTo(const drag_case& c, std::ostream* os)
{
    *os << c.name;
}

// Let go before the pause after the pick is over: down at the release, even
// though the pointer goes on moving before the pause ends.
static void released_within_the_pause(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6100, 390, 310);
    d.move(6200, 420, 330);
    d.release(6300, 420, 330);
    d.move(6300, 600, 50);  // taken in by the same poll as the release
    click(d, 8000, 600, 50);  // far from every point: the end
}

// Held longer than the pause: put down where the pointer is when it ends,
// then, let go in the pause after that pass, down again at the release.
static void released_after_a_put_down(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6300, 380, 305);   // there when the pause ends
    d.move(6700, 420, 330);
    d.release(6800, 420, 330);
    click(d, 9000, 600, 50);
}

// Held through the pause after the put-down without moving: picked again,
// then dragged and let go.
static void released_after_the_point_is_picked_again(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6300, 380, 305);
    d.move(7300, 420, 330);    // after the second pause: the point is held again
    d.release(7400, 420, 330);
    d.move(7450, 430, 340);
    click(d, 9000, 600, 50);
}

// Held through the pause after the put-down while moving on: picked again
// where the pointer is when that pause ends, and let go there without
// further travel. The held drag goes on, so it ends at the release.
static void released_where_the_point_was_picked_again(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6300, 380, 305);   // there when the pause ends: put down
    d.move(6800, 395, 315);   // there when the next pause ends: picked again
    d.release(7300, 395, 315);
    click(d, 9000, 600, 50);
}

// A press and release two pixels apart is a click: the point waits for the
// next press, which puts it down.
static void click_with_jitter(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6030, 372, 298);
    d.release(6060, 372, 298);
    click(d, 7000, 420, 330);
    click(d, 8000, 600, 50);
}

// Three pixels away it is a drag.
static void shortest_drag(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6030, 373, 300);
    d.release(6060, 373, 300);
    click(d, 7000, 600, 50);
}

// A drag that went away and came back to where it began is a drag too.
static void drag_back_to_the_start(host::headless_display& d)
{
    place_ellipse(d);
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6100, 420, 330);
    d.move(6200, 370, 300);
    d.release(6300, 370, 300);
    click(d, 7000, 420, 330);  // far from P5 now: the end
}

class Drag : public WholeRun, public ::testing::WithParamInterface<drag_case> {};

TEST_P(Drag, ThePointGoesDownWhereTheButtonIsLetGo)
{
    GetParam().script(display);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> expected = {"P5 = ( 1.00, -2.00)"};
    for (const auto& p : GetParam().moved_p5)
        expected.push_back("P5 = (" + p + ")");
    EXPECT_EQ(p5_lines(r.report), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, Drag,
    ::testing::Values(drag_case{"WithinThePause", released_within_the_pause, {" 2.00, -2.60"}},
                      drag_case{"AfterAPutDown", released_after_a_put_down, {" 1.20, -2.10", " 2.00, -2.60"}},
                      drag_case{"AfterAPickAgain", released_after_the_point_is_picked_again,
                                {" 1.20, -2.10", " 2.00, -2.60"}},
                      drag_case{"PickedAgainAndLetGoThere", released_where_the_point_was_picked_again,
                                {" 1.20, -2.10", " 1.50, -2.30"}},
                      drag_case{"ClickWithJitter", click_with_jitter, {" 2.00, -2.60"}},
                      drag_case{"ShortestDrag", shortest_drag, {" 1.06, -2.00"}},
                      drag_case{"BackToTheStart", drag_back_to_the_start, {" 1.00, -2.00"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The put-down at the release comes at once: its conic is in the picture
// before the pause after the pick would have ended.
TEST_F(WholeRun, DragPutDownIsDrawnAtTheRelease)
{
    released_within_the_pause(display);
    uint64_t drawn_at = 0;
    display.on_present = [&](const host::headless_display& d) {
        // The second conic's colour (magenta) at the moved P5's marker.
        if (drawn_at == 0 && platform::pixel_at(422, 330) == 5)
            drawn_at = d.clock();
    };
    run({"zantiro"});
    EXPECT_GE(drawn_at, 6300u);
    EXPECT_LT(drawn_at, 6400u);
}
