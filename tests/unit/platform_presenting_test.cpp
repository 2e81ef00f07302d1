// What reaches the window and when: only the changed rectangles, picture
// pixels at once, text and cursor at most once per refresh, no frame for a
// cursor hidden only to draw under it, and waits that sleep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_input.h"
#include "host/display.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "platform/timer.h"


namespace {

// A cross of 16 x 16 with its hotspot in the middle; white where set.
const uint16_t cross[32] = {
    0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0x0000,
    0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF, 0xFEFF,
    0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0xFFFF,
    0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
};

bool inside(const screen_rect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

long long covered_area(const std::vector<screen_rect>& rects)
{
    long long a = 0;
    for (const screen_rect& r : rects)
        a += static_cast<long long>(r.right - r.left + 1) * (r.bottom - r.top + 1);
    return a;
}

// Graphics mode on a headless window, the cursor shown at (100, 100) and a
// first frame presented at clock 0.
class Presenting : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::use_terminal(false);
        platform::set_mouse_handler(nullptr);
        host::use_display(&screen);
        int driver_no = DETECT, mode = 0;
        initgraph(&driver_no, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        screen.key(100000);  // ends whatever waits too long
        driver(0);
        driver(9, 7, 7, 0, cross);
        driver(4, 0, 100, 100);
        driver(1);
        wait(1);
        ASSERT_EQ(screen.frames_presented(), 1);
        ASSERT_EQ(screen.last_rects().size(), 1u);
        EXPECT_EQ(covered_area(screen.last_rects()), 640 * 480) << "the first frame is whole";
    }
    void TearDown() override
    {
        closegraph();
        host::use_display(nullptr);
    }
    // A wait of the program, as delay() makes one.
    void wait(int ms) { platform::pump_events(ms); }

    // The shown frame is the framebuffer with the cursor drawn over it.
    void expect_frame_matches_screen(int cursor_x, int cursor_y)
    {
        const std::vector<uint8_t>& frame = screen.last_frame();
        ASSERT_EQ(frame.size(), 640u * 480u);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                int col = x - (cursor_x - 7), row = y - (cursor_y - 7);
                bool on_cross = (col == 7 && row >= 0 && row < 16) || (row == 7 && col >= 0 && col < 16);
                int want = on_cross ? 15 : platform::pixel_at(x, y);
                ASSERT_EQ(frame[y * 640 + x], want) << "at " << x << "," << y;
            }
    }

    host::headless_display screen;
};

}  // namespace

struct change_case {
    const char* name;
    void (*change)();
    bool at_once;  // shown at the next wait, however recent the last frame
};

class PresentingChange : public Presenting, public ::testing::WithParamInterface<change_case> {};

TEST_P(PresentingChange, ShownAtOnceOrAtTheNextRefresh)
{
    const change_case& c = GetParam();
    wait(3);  // clock 4: the first frame was 4 ms ago
    const uint64_t changed_at = screen.clock();
    c.change();
    wait(100);
    ASSERT_EQ(screen.frames_presented(), 2);
    const uint64_t refresh = static_cast<uint64_t>(screen.refresh_interval_ms());
    EXPECT_EQ(screen.last_present_at(), c.at_once ? changed_at : refresh);
    platform::mouse_cursor cursor;
    platform::current_mouse_cursor(cursor);
    expect_frame_matches_screen(cursor.x, cursor.y);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PresentingChange,
    ::testing::Values(
        change_case{"PicturePixel", [] { putpixel(300, 300, 4); }, true},
        change_case{"PictureUnderTheCursor", [] { putpixel(101, 100, 4); }, true},
        change_case{"Text",
                    [] {
                        setviewport(1, 455, 149, 478, 1);
                        clearviewport();
                        setcolor(8);
                        outtextxy(30, 5, "(1.00, 2.00)");
                    },
                    false},
        change_case{"CursorMoved", [] { driver(4, 0, 200, 150); }, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Presenting, OnlyTheChangedRectanglesAreHandedOver)
{
    struct step {
        const char* name;
        void (*change)();
        long long max_area;  // of the rectangles handed over
        screen_rect must_cover;
    };
    const step steps[] = {
        {"cursor moved: its old and new place", [] { driver(4, 0, 300, 200); }, 2 * 16 * 16,
         {293, 193, 308, 208}},
        {"a field written", [] {
             setviewport(1, 455, 149, 478, 1);
             clearviewport();
             outtextxy(30, 5, "(0.00, 0.00)");
         }, 149 * 24, {1, 455, 149, 478}},
        {"two pixels: their bounding box", [] {
             setviewport(0, 0, 639, 455, 1);
             putpixel(400, 40, 3);
             putpixel(420, 60, 3);
         }, 21 * 21, {400, 40, 420, 60}},
    };
    for (const step& s : steps) {
        wait(20);  // past the refresh
        int before = screen.frames_presented();
        s.change();
        wait(20);
        ASSERT_EQ(screen.frames_presented(), before + 1) << s.name;
        const auto& rects = screen.last_rects();
        EXPECT_LE(covered_area(rects), s.max_area) << s.name;
        bool covered = false;
        for (const screen_rect& r : rects)
            covered = covered || (inside(r, s.must_cover.left, s.must_cover.top) &&
                                  inside(r, s.must_cover.right, s.must_cover.bottom));
        EXPECT_TRUE(covered) << s.name;
        platform::mouse_cursor cursor;
        platform::current_mouse_cursor(cursor);
        expect_frame_matches_screen(cursor.x, cursor.y);
    }
}

// Hiding the cursor to draw a marker and showing it again, as the point
// placement does, makes one frame: the marker, under an unmoved cursor.
TEST_F(Presenting, CursorHiddenOnlyToDrawUnderItMakesNoFrameOfItsOwn)
{
    wait(20);
    driver(2);
    kbhit();  // a poll between the hide and the drawing shows nothing
    putpixel(103, 100, 14);
    driver(1);
    EXPECT_EQ(screen.frames_presented(), 1);
    wait(500);
    EXPECT_EQ(screen.frames_presented(), 2);
    expect_frame_matches_screen(100, 100);
}

TEST_F(Presenting, ExposedWindowGetsTheWholeFrame)
{
    screen.expose(50);
    wait(100);  // ends with the event
    wait(100);
    ASSERT_EQ(screen.frames_presented(), 2);
    EXPECT_EQ(screen.last_present_at(), 50u);
    EXPECT_EQ(covered_area(screen.last_rects()), 640 * 480);
}

TEST_F(Presenting, NothingChangedNothingPresented)
{
    wait(100);
    delay(500);
    EXPECT_EQ(screen.frames_presented(), 1);
}

// A loop that only polls, as the editing steps run one, sleeps until the
// next event instead of asking again and again.
TEST_F(Presenting, PollingLoopSleepsUntilSomethingHappens)
{
    screen.move(3000, 50, 60);
    screen.key(6000, 'q');
    int polls = 0;
    int16_t x = 0, y = 0;
    while (!kbhit()) {
        mouse_registers r = driver(3);
        x = static_cast<int16_t>(r.cx);
        y = static_cast<int16_t>(r.dx);
        ++polls;
    }
    EXPECT_EQ(screen.clock(), 6000u);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_LE(polls, 4) << "each event wakes the loop once or twice";
    EXPECT_LE(screen.waits(), 8);
}

// A program that does something between two polls (here a delay, as after
// a point is placed) gets its next answer without a wait.
TEST_F(Presenting, PollAfterOtherWorkDoesNotSleep)
{
    screen.press(10, 80, 90);
    mouse_registers first = driver(3);
    while (first.bx == 0)
        first = driver(3);
    delay(500);
    const uint64_t after_delay = screen.clock();
    mouse_registers held = driver(3);
    EXPECT_EQ(held.bx, 1u);
    EXPECT_EQ(screen.clock(), after_delay);
}

TEST_F(Presenting, LongComputationShowsItsProgressOncePerRefresh)
{
    wait(1);
    putpixel(10, 10, 4);
    EXPECT_FALSE(platform::keep_responsive());
    EXPECT_EQ(screen.frames_presented(), 1) << "nothing is due right after a wait";

    screen.advance(static_cast<uint64_t>(screen.refresh_interval_ms()));
    EXPECT_FALSE(platform::keep_responsive());
    ASSERT_EQ(screen.frames_presented(), 2);
    EXPECT_EQ(screen.last_frame()[10 * 640 + 10], 4);

    putpixel(11, 10, 4);
    EXPECT_FALSE(platform::keep_responsive());
    EXPECT_EQ(screen.frames_presented(), 2) << "at most once per refresh";

    screen.close_window(screen.clock() + 20);
    screen.advance(30);
    EXPECT_TRUE(platform::keep_responsive());
    EXPECT_EQ(screen.frames_presented(), 3);
}
