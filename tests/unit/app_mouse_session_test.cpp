#include "run_harness.h"

#include <cstring>

#include "app/editing.h"
#include "mouse/mouse_driver.h"
#include "platform/graphics.h"
#include "screen/layout.h"

// Pixels of the worked example's points: (-2, 0), (-2, 1), (0, -2), (0, 1), (1, -2).
static const int ellipse_pixels[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};

// Writes a mouse session into the headless display's script, one action a
// second so that every 500 ms wait has passed before the next one.
class session {
public:
    explicit session(host::headless_display& d) : d_(d) {}
    session& click(int x, int y, unsigned button = host::left_button)
    {
        d_.move(t_, x, y);
        d_.press(t_ + 10, x, y, button);
        d_.release(t_ + 60, x, y, button);
        t_ += 1000;
        return *this;
    }
    session& place_ellipse()
    {
        for (const auto& p : ellipse_pixels)
            click(p[0], p[1]);
        return *this;
    }
    session& move(int x, int y)
    {
        d_.move(t_, x, y);
        t_ += 1000;
        return *this;
    }
    session& key()
    {
        d_.key(t_);
        t_ += 1000;
        return *this;
    }
    session& close()
    {
        d_.close_window(t_);
        t_ += 1000;
        return *this;
    }
    uint64_t now() const { return t_; }

private:
    host::headless_display& d_;
    uint64_t t_ = 1000;
};

static std::string point_line(int k, const char* coordinates)
{
    return "\n   P" + std::to_string(k) + " = (" + coordinates + ")";
}

static bool contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

static int count(const std::string& s, const std::string& part)
{
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

static const char single_heading[] = "\n\nOs 5 pontos utilizados na contrucao da conica foram:\n";
static const char last_heading[] = "\n\nOs 5 pontos utilizados na construcao da ultima conica foram:\n";
static const char closing_line[] = "\nAs zantiro anteriores estao no arquivo zantiro.txt\n";

using MouseSession = WholeRun;

TEST_F(MouseSession, FivePressesDrawTheConicAndAMissEndsTheRun)
{
    session(display).place_ellipse().click(600, 50);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    EXPECT_TRUE(contains(r.out, single_heading));
    EXPECT_FALSE(contains(r.out, closing_line));
    EXPECT_TRUE(contains(r.out, "\nClassificacao: Elipse"));
    EXPECT_FALSE(display.is_open());
    // The mouse started at the screen's centre, not at the world origin.
    EXPECT_EQ(display.warp_x(), 319);
    EXPECT_EQ(display.warp_y(), 239);
    // Markers in yellow, curve in red, the name in red in its field.
    EXPECT_EQ(platform::pixel_at(222, 200), 14);
    bool red_name = false;
    for (int y = 460; y < 468; ++y)
        for (int x = 181; x < 181 + 6 * 8; ++x)
            red_name = red_name || platform::pixel_at(x, y) == 4;
    EXPECT_TRUE(red_name);
}

TEST_F(MouseSession, PickAtTwentyFourPixelsButNotTwentyFive)
{
    session s(display);
    // The last press lies 25 pixels from the point just put down: it misses.
    s.place_ellipse().click(370 + 24, 300).click(400, 320).click(400 + 25, 320);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(count(r.report, "Conica N."), 2);
    EXPECT_TRUE(contains(r.report, with_crlf(point_line(5, " 1.60, -2.40"))));
    EXPECT_TRUE(contains(r.out, last_heading));
    EXPECT_TRUE(contains(r.out, closing_line));
    EXPECT_TRUE(contains(r.out, point_line(5, " 1.60, -2.40")));

    host::headless_display again(true);
    host::use_display(&again);
    session(again).place_ellipse().click(370 + 25, 300);
    r = run({"zantiro"});
    EXPECT_EQ(count(r.report, "Conica N."), 1);
    EXPECT_TRUE(contains(r.out, single_heading));
}

TEST_F(MouseSession, TwoPointsInReachPickTheLowerNumber)
{
    // P1 and P2 lie 20 pixels apart: (220, 190) is 10 pixels from both.
    session s(display);
    s.click(220, 200).click(220, 180).click(320, 300).click(320, 150).click(370, 300);
    s.click(220, 190).click(120, 190).click(600, 50);
    run_result r = run({"zantiro"});
    ASSERT_EQ(count(r.report, "Conica N."), 2);
    const size_t second = r.report.find("Conica N. 2");
    EXPECT_NE(r.report.find(with_crlf(point_line(1, "-4.00,  0.20")), second), std::string::npos);
    EXPECT_NE(r.report.find(with_crlf(point_line(2, "-2.00,  0.40")), second), std::string::npos);
}

TEST_F(MouseSession, HeldButtonPlacesAPointEveryHalfSecond)
{
    display.press(1000, 220, 200);
    display.move(1300, 220, 150);
    display.move(1800, 320, 300);
    display.move(2300, 320, 150);
    display.move(2800, 370, 300);
    display.release(3100, 370, 300);
    display.key(5000);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
}

TEST_F(MouseSession, RightAndMiddleButtonsPlaceNothing)
{
    session s(display);
    s.click(100, 100, host::right_button).click(500, 100, host::middle_button);
    s.place_ellipse().click(600, 50);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
}

TEST_F(MouseSession, PressBelowThePlotAreaIsAcceptedAndItsMarkerClipped)
{
    session s(display);
    s.click(220, 200).click(220, 150).click(320, 300).click(320, 150).click(500, 470).click(600, 50);
    run_result r = run({"zantiro"});
    EXPECT_TRUE(contains(r.report, with_crlf(point_line(5, " 3.60, -5.40"))));
    for (int y = 456; y < 480; ++y)
        for (int x = 490; x < 510; ++x)
            EXPECT_EQ(platform::pixel_at(x, y), 0) << x << "," << y;
}

TEST_F(MouseSession, KeyInThePickPhasePutsTheNearPointAtThePointer)
{
    session s(display);
    // The later move keeps the headless window open through the move
    // phase's wait: a closed window would end the run before the move.
    s.place_ellipse().move(372, 300).key().move(372, 300);
    run_result r = run({"zantiro"});
    EXPECT_EQ(count(r.report, "Conica N."), 1);
    EXPECT_TRUE(contains(r.out, point_line(5, " 1.04, -2.00")));
    EXPECT_TRUE(contains(r.out, single_heading));
}

TEST_F(MouseSession, KeyInTheMovePhasePutsThePointWithoutDrawing)
{
    session s(display);
    s.place_ellipse().click(370, 300).move(400, 320).key();
    run_result r = run({"zantiro"});
    EXPECT_EQ(count(r.report, "Conica N."), 1);
    EXPECT_TRUE(contains(r.out, point_line(5, " 1.60, -2.40")));
}

TEST_F(MouseSession, ClosingTheWindowWhilePlacingEndsQuietly)
{
    session s(display);
    s.click(220, 200).click(220, 150).close();
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, "");
    EXPECT_FALSE(contains(r.out, "Classificacao"));
    EXPECT_FALSE(display.is_open());
}

TEST_F(MouseSession, ClosingTheWindowWhileEditingCountsAsAKey)
{
    session s(display);
    s.place_ellipse().move(600, 50).close();
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    EXPECT_TRUE(contains(r.out, single_heading));
}

// The coordinate text is white within 5 pixels of a point, grey elsewhere.
TEST_F(MouseSession, CoordinateTextHighlightedNearAPoint)
{
    struct {
        int dx, dy, colour;
    } cases[] = {{3, 3, 15}, {3, 4, 8}, {4, 0, 15}, {0, 5, 8}};
    for (const auto& c : cases) {
        host::headless_display d(true);
        host::use_display(&d);
        session(d).place_ellipse().move(370 + c.dx, 300 + c.dy).key();
        run({"zantiro"});
        int white = 0, grey = 0;
        for (int y = 455; y < 479; ++y)
            for (int x = 1; x < 150; ++x) {
                white += platform::pixel_at(x, y) == 15;
                grey += platform::pixel_at(x, y) == 8;
            }
        EXPECT_GT(c.colour == 15 ? white : grey, 0) << c.dx << "," << c.dy;
        EXPECT_EQ(c.colour == 15 ? grey : white, 0) << c.dx << "," << c.dy;
    }
}

// Each pass draws in the next colour; 0 and 15 are skipped, so the twelfth
// pass draws in 1 again. The name is written in the colour of its conic.
class EditingColours : public WholeRun {
protected:
    void SetUp() override
    {
        WholeRun::SetUp();
        reset_program_values();
        ASSERT_EQ(mouse_reset(), 3);
        ASSERT_EQ(start_graphics(), 1);
        begin_editing(pixels);
    }
    void TearDown() override
    {
        closegraph();
        WholeRun::TearDown();
    }
    point_table points = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
    pixel_table pixels = {{0, 0}, {220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};
};

TEST_F(EditingColours, CycleOverFourteenPasses)
{
    const int drawn[14] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3};
    uint64_t t = 1000;
    for (int pass = 0; pass < 14; ++pass) {
        ASSERT_EQ(curve_colour, drawn[pass]) << "pass " << pass + 1;
        // A press away from every point ends the editing of this pass.
        display.press(t, 600, 50);
        display.release(t + 50, 600, 50);
        t += 1000;
        EXPECT_EQ(edit_points(points, pixels, conic_kind::ellipse), editing_end_run);
        EXPECT_EQ(marker_colour, curve_colour);
        int name_pixels = 0;
        for (int y = 460; y < 468; ++y)
            for (int x = 181; x < 181 + 6 * 8; ++x)
                name_pixels += platform::pixel_at(x, y) == drawn[pass];
        EXPECT_GT(name_pixels, 0) << "pass " << pass + 1;
    }
    EXPECT_EQ(curve_colour, 4);
}

TEST_F(EditingColours, KindsWithoutANameLeaveTheFieldBlank)
{
    for (conic_kind kind : {conic_kind::none, conic_kind::imaginary_ellipse}) {
        field_write(name_field, 7, "XXXXXXXXXXXX");
        display.press(display.clock() + 100, 600, 50);
        display.release(display.clock() + 150, 600, 50);
        edit_points(points, pixels, kind);
        for (int y = 456; y < 479; ++y)
            for (int x = 151; x < 300; ++x)
                ASSERT_EQ(platform::pixel_at(x, y), 0) << static_cast<int>(kind);
    }
}

// A click that puts a point down is over before the next pick phase polls,
// however fast the pass; a button held through the wait picks it again.
TEST_F(MouseSession, OnlyAHeldButtonPicksThePointJustPutDown)
{
    session s(display);
    s.place_ellipse().click(370, 300);
    display.move(7000, 400, 320);
    display.press(7010, 400, 320);
    display.release(7300, 400, 320);  // a slow click, still down after the pass
    display.move(8000, 600, 50);
    display.press(8010, 600, 50);
    display.release(8060, 600, 50);
    run_result r = run({"zantiro"});
    EXPECT_EQ(count(r.report, "Conica N."), 2);

    host::headless_display held(true);
    host::use_display(&held);
    session h(held);
    h.place_ellipse().click(370, 300);
    held.move(7000, 400, 320);
    held.press(7010, 400, 320);
    held.release(7900, 400, 320);  // held through the wait: picked again
    held.move(8500, 420, 330);
    held.press(8510, 420, 330);
    held.release(8560, 420, 330);
    held.key(9500);
    r = run({"zantiro"});
    ASSERT_EQ(count(r.report, "Conica N."), 3);
    EXPECT_TRUE(contains(r.report, with_crlf(point_line(5, " 2.00, -2.60"))));
}

// A key typed before the editing steps ever polled: the pick is made at the
// fifth press, which finds P5, and the run ends with the points as they were.
TEST_F(MouseSession, KeyPendingAtTheFirstPickLeavesThePoints)
{
    session(display).place_ellipse();
    display.key(5100);           // during the wait after the fifth press
    display.move(5200, 330, 150);  // near P4: not where the pick is made
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    EXPECT_TRUE(contains(r.out, std::string(single_heading) + example_body));
}

// The summary shows the points and the conic of the last record, whatever
// the window's close interrupted.
// A scripted mouse session and the number of records it must leave.
struct session_case {
    const char* name;
    void (*script)(host::headless_display& d);
    int records;
};

static void PrintTo(const session_case& c, std::ostream* os)
{
    *os << c.name;
}

static void close_in_the_wait_after_the_fifth_press(host::headless_display& d)
{
    session(d).place_ellipse();
    d.close_window(5100);
}
static void close_with_the_pointer_near_a_point(host::headless_display& d)
{
    session(d).place_ellipse().move(380, 300).close();
}
static void close_while_moving_a_point(host::headless_display& d)
{
    session(d).place_ellipse().click(370, 300).move(400, 320).close();
}
static void close_near_the_point_just_put_down(host::headless_display& d)
{
    session(d).place_ellipse().click(370, 300).click(400, 320).move(410, 320).close();
}

class ClosedWhileEditing : public WholeRun, public ::testing::WithParamInterface<session_case> {};

TEST_P(ClosedWhileEditing, SummaryMatchesTheLastRecord)
{
    GetParam().script(display);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(count(r.report, "Conica N."), GetParam().records);

    const std::string heading_end = "foram:\n";
    const size_t record_at = r.report.rfind("\r\n====== [");
    std::string record;
    for (char c : r.report.substr(r.report.find("foram:\r\n", record_at) + 8))
        if (c != '\r')
            record += c;
    record.pop_back();  // the record's empty last line
    const size_t summary_at = r.out.rfind(heading_end);
    ASSERT_NE(summary_at, std::string::npos);
    std::string summary = r.out.substr(summary_at + heading_end.size());
    if (summary.size() > std::strlen(closing_line) &&
        summary.compare(summary.size() - std::strlen(closing_line), std::string::npos, closing_line) == 0)
        summary.resize(summary.size() - std::strlen(closing_line));
    EXPECT_EQ(summary, record);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ClosedWhileEditing,
    ::testing::Values(session_case{"WaitAfterTheFifthPress", close_in_the_wait_after_the_fifth_press, 1},
                      session_case{"PickPhaseNearAPoint", close_with_the_pointer_near_a_point, 1},
                      session_case{"MovePhase", close_while_moving_a_point, 1},
                      session_case{"PickPhaseAfterAMove", close_near_the_point_just_put_down, 2}),
    [](const auto& test) { return std::string(test.param.name); });

// A button still held from putting a point down, dragged away from every
// point, is not a press that ends the run: once it is released the editing
// goes on, and a later click picks and moves a point (the last record).
static void drag_on_after_putting_a_point_down(host::headless_display& d)
{
    session(d).place_ellipse();
    d.move(6000, 370, 300);
    d.press(6010, 370, 300);
    d.move(6300, 400, 320);   // put down at the first poll after the wait
    d.move(6700, 450, 350);   // dragged on, 58 pixels from it
    d.release(7500, 450, 350);
    d.move(8000, 400, 320);
    d.press(8010, 400, 320);
    d.release(8060, 400, 320);
    d.move(9000, 420, 330);
    d.press(9010, 420, 330);
    d.release(9060, 420, 330);
    d.key(10000);
}
static void drag_on_after_the_fifth_point(host::headless_display& d)
{
    session s(d);
    s.click(220, 200).click(220, 150).click(320, 300).click(320, 150);
    d.move(5000, 370, 300);
    d.press(5010, 370, 300);   // P5, held
    d.move(5400, 600, 50);     // away from every point after the wait
    d.release(6500, 600, 50);
    d.move(7000, 370, 300);
    d.press(7010, 370, 300);
    d.release(7060, 370, 300);
    d.move(8000, 400, 320);
    d.press(8010, 400, 320);
    d.release(8060, 400, 320);
    d.key(9000);
}

class HeldButton : public WholeRun, public ::testing::WithParamInterface<session_case> {};

TEST_P(HeldButton, DraggedAwayDoesNotEndTheRun)
{
    GetParam().script(display);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.report, "Conica N."), GetParam().records);
    EXPECT_TRUE(contains(r.out, last_heading));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, HeldButton,
    ::testing::Values(session_case{"AfterPuttingAPointDown", drag_on_after_putting_a_point_down, 3},
                      session_case{"AfterTheFifthPoint", drag_on_after_the_fifth_point, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MouseSession, TitleGuidesEachPhase)
{
    session s(display);
    s.click(220, 200).click(220, 150);
    display.screenshot(s.now() - 300);  // after the second point is placed
    s.click(320, 300).click(320, 150).click(370, 300);
    // P2 picked and put down elsewhere, then a miss ends the run.
    s.click(220, 150).click(120, 150).click(600, 50);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(count(r.report, "Conica N."), 2);
    const std::string pick =
        "ZANTIRO - clique perto de um ponto para move-lo; longe de todos, ou uma tecla, termina";
    const std::vector<std::string> expected = {
        "ZANTIRO",
        "ZANTIRO - clique o ponto 1 de 5",
        "ZANTIRO - clique o ponto 2 de 5",
        "ZANTIRO - clique o ponto 3 de 5",
        "ZANTIRO - zantiro-001.png",  // until the next point is placed
        "ZANTIRO - clique o ponto 4 de 5",
        "ZANTIRO - clique o ponto 5 de 5",
        pick,
        "ZANTIRO - clique onde o ponto 2 deve ficar",
        pick,
    };
    EXPECT_EQ(display.titles(), expected);
}

// Presses on pixels of the parabola y = x² / 2 (pixel (320 + 10k, 200 - k²)),
// then P3 moved to another of its pixels: each conic is named a parabola,
// exactly, in the records and the summary.
TEST_F(MouseSession, PixelsOfAParabolaMakeAParabola)
{
    session s(display);
    s.click(200, 56).click(260, 164).click(320, 200).click(370, 175).click(430, 79);
    s.click(320, 200).click(290, 191).click(600, 50);
    run_result r = run({"zantiro"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.report, "Classificacao: Parabola"), 2) << r.report;
    EXPECT_TRUE(contains(r.out, "\nClassificacao: Parabola")) << r.out;
}
