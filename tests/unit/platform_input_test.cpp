#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cursor_overlay.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "platform/mouse_interrupt.h"
#include "cursor_pictures.h"
#include "headless_input.h"

using host::event_type;
using host::headless_display;

namespace {

// The hand cursor's masks, made from its picture.
const cursor_masks hand_masks = masks_of(hand_picture);
const uint16_t* const hand = hand_masks.words;

}  // namespace

TEST(HeadlessDisplay, DeliversScriptInTimeOrderOnAVirtualClock)
{
    headless_display screen;
    screen.key(100, 'a');
    screen.press(250, 7, 8);
    screen.move(100, 3, 4);  // same time as the key: after it
    screen.key(20, 'b');     // earlier: first, though added last

    struct step {
        int timeout;
        bool got;
        event_type type;
        uint64_t clock_after;
    };
    const step steps[] = {
        {0, false, event_type::none, 0},         // poll: nothing due
        {10, false, event_type::none, 10},       // timeout passes on the clock
        {10, true, event_type::key, 20},         // due exactly at the end of the wait
        {50, false, event_type::none, 70},
        {40, true, event_type::key, 100},        // ends the wait early
        {0, true, event_type::motion, 100},
        {-1, true, event_type::button_down, 250},
        {0, false, event_type::none, 250},       // used up: a poll finds nothing
        {30, true, event_type::close, 280},      // used up: a wait reports closing
        {-1, true, event_type::close, 280},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        host::display_event e;
        bool got = screen.next_event(e, steps[i].timeout, -1);
        EXPECT_EQ(got, steps[i].got) << "step " << i;
        if (got) {
            EXPECT_EQ(e.type, steps[i].type) << "step " << i;
        }
        EXPECT_EQ(screen.clock(), steps[i].clock_after) << "step " << i;
    }
}

TEST(HeadlessDisplay, OpensOnlyWhenADisplayIsPresent)
{
    headless_display with(true), without(false);
    EXPECT_TRUE(with.available());
    EXPECT_TRUE(with.open(640, 480));
    EXPECT_FALSE(without.available());
    EXPECT_FALSE(without.open(640, 480));
}

TEST_F(InputSession, KeysArriveInOrderAndClosingTheWindowCountsAsAKey)
{
    screen.key(10, 'a');
    screen.key(20, 'b');
    screen.close_window(30);

    EXPECT_EQ(kbhit(), 0);  // nothing due yet, and kbhit does not wait
    EXPECT_EQ(screen.clock(), 0u);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(screen.clock(), 10u);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(getch(), 'b');
    EXPECT_FALSE(platform::window_closed());

    getch();  // returns because the window closed
    EXPECT_EQ(screen.clock(), 30u);
    EXPECT_TRUE(platform::window_closed());
    EXPECT_NE(kbhit(), 0);
    getch();  // and keeps returning at once
    EXPECT_EQ(screen.clock(), 30u);
}

TEST_F(InputSession, KeyIsLeftUnreadByKbhit)
{
    screen.key(0, 'q');
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'q');
    EXPECT_FALSE(platform::key_pending());
}

TEST_F(InputSession, GraphicsModeStartsWithNoKeysAndAnOpenWindow)
{
    screen.key(0, 'x');
    screen.close_window(0);
    platform::pump_events(0);
    ASSERT_TRUE(platform::key_pending());
    platform::begin_graphics_input();
    EXPECT_FALSE(platform::key_pending());
    EXPECT_FALSE(platform::window_closed());
}

// The cursor is drawn into the shown frame only, never into the framebuffer.
TEST_F(InputSession, ShownFrameCarriesTheCursor)
{
    screen.key(1000);
    driver(0);
    driver(9, 5, 1, 0, hand);
    driver(4, 0, 100, 50);
    driver(1);
    platform::pump_events(1);
    ASSERT_GE(screen.frames_presented(), 1);
    const std::vector<uint8_t>& frame = screen.last_frame();
    ASSERT_EQ(frame.size(), size_t(640) * size_t(platform::screen_height()));
    const uint8_t* pixels = platform::framebuffer_pixels();
    EXPECT_EQ(frame[50 * 640 + 98], 15);  // outline left of the hotspot
    EXPECT_EQ(frame[50 * 640 + 100], pixels[50 * 640 + 100]);  // the hotspot shows through
    EXPECT_NE(pixels[50 * 640 + 98], 15);

    driver(2);
    platform::pump_events(20);  // hiding is a change too
    EXPECT_EQ(screen.last_frame()[50 * 640 + 98], pixels[50 * 640 + 98]);
}

TEST_F(InputSession, PresentsAtMostOncePerRefreshAndShowsTheLastChange)
{
    driver(0);
    driver(9, 5, 1, 0, hand);
    driver(1);
    for (int t = 1; t <= 100; ++t)
        screen.move(static_cast<uint64_t>(t), 200 + t, 200);
    screen.key(400);
    platform::pump_events(1);
    int first = screen.frames_presented();
    ASSERT_EQ(first, 1);

    while (!kbhit())
        driver(3);  // a polling loop, as the program runs one
    int frames = screen.frames_presented() - first;
    int interval = screen.refresh_interval_ms();
    EXPECT_LE(frames, 100 / interval + 1);
    EXPECT_GE(frames, 100 / interval - 1);  // the cursor followed while it moved
    EXPECT_EQ(screen.last_frame()[200 * 640 + 298], 15);  // at its final place, (300, 200)
}

// A change made just before a long wait is shown when it falls due, not when
// the wait ends.
TEST_F(InputSession, DueFrameIsNotHeldBackByALongWait)
{
    driver(0);
    driver(9, 5, 1, 0, hand);
    driver(1);
    screen.key(1000);
    platform::pump_events(5);
    ASSERT_EQ(screen.frames_presented(), 1);
    ASSERT_EQ(screen.clock(), 5u);

    driver(4, 0, 30, 30);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(screen.frames_presented(), 2);
    EXPECT_EQ(screen.last_present_at(), uint64_t(screen.refresh_interval_ms()));
}

TEST(InputGraphics, DrawingBeforeAKeyWaitIsShownBeforeTheKey)
{
    platform::use_terminal(false);
    headless_display screen;
    host::use_display(&screen);
    int driver_no = DETECT, mode = 0;
    initgraph(&driver_no, &mode, "");
    if (graphresult() != grOk || !platform::graphics_on()) {
        host::use_display(nullptr);
        GTEST_SKIP() << "graphics mode not available";
    }
    screen.key(1000);
    platform::pump_events(5);
    int before = screen.frames_presented();
    ASSERT_EQ(screen.clock(), 5u);

    // Picture pixels are shown as soon as the program waits, with no regard
    // to the refresh since the frame at 0.
    putpixel(10, 10, 14);
    getch();
    EXPECT_EQ(screen.frames_presented(), before + 1);
    EXPECT_EQ(screen.last_present_at(), 5u);
    EXPECT_EQ(screen.last_frame()[10 * 640 + 10], 14);
    EXPECT_FALSE(platform::framebuffer_dirty());
    closegraph();
    host::use_display(nullptr);
}

TEST(CursorOverlay, HandOverABackgroundShowsItsPicture)
{
    const int w = 40, h = 30, background = 6;
    std::vector<uint8_t> frame(w * h, background);
    platform::compose_cursor(frame.data(), w, h, hand, 5, 1, 20, 10);
    // The hotspot (5, 1) lies at (20, 10): the shape's top-left is at (15, 9).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int col = x - 15, row = y - 9;
            bool inside = col >= 0 && col < 16 && row >= 0 && row < 16;
            int want = inside && hand_picture[row][col] == '#' ? 15 : background;
            ASSERT_EQ(frame[y * w + x], want) << "at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(frame[10 * w + 20], background);  // the hotspot: just inside the fingertip
}

TEST(CursorOverlay, MasksCombineAndThenInvert)
{
    // Column 0: keep and no flip; 1: keep and flip; 2: clear; 3: clear and set.
    uint16_t shape[32] = {};
    shape[0] = 0xC000;
    shape[16] = 0x5000;
    uint8_t frame[4] = {9, 9, 9, 9};
    platform::compose_cursor(frame, 4, 1, shape, 0, 0, 0, 0);
    EXPECT_EQ(frame[0], 9);
    EXPECT_EQ(frame[1], 9 ^ 15);
    EXPECT_EQ(frame[2], 0);
    EXPECT_EQ(frame[3], 15);
}

TEST(CursorOverlay, ClipsAtTheFrameEdges)
{
    struct placement {
        int x, y;
    };
    const int w = 10, h = 8, pad = 64;
    for (placement p : {placement{0, 0}, placement{9, 7}, placement{-20, 3}, placement{4, -30},
                        placement{5, 2}}) {
        std::vector<uint8_t> memory(pad + w * h + pad, 3);
        uint8_t* frame = memory.data() + pad;
        platform::compose_cursor(frame, w, h, hand, 5, 1, p.x, p.y);
        for (int i = 0; i < pad; ++i) {
            ASSERT_EQ(memory[i], 3) << "written before the frame at " << p.x << "," << p.y;
            ASSERT_EQ(memory[pad + w * h + i], 3) << "written after the frame";
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int col = x - (p.x - 5), row = y - (p.y - 1);
                bool inside = col >= 0 && col < 16 && row >= 0 && row < 16;
                int want = inside && hand_picture[row][col] == '#' ? 15 : 3;
                ASSERT_EQ(frame[y * w + x], want) << p.x << "," << p.y << " at " << x << "," << y;
            }
    }
}
