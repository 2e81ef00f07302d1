/*
 * Checks the mouse driver by calling it through its registers while a headless display plays a
 * script of presses, moves and releases on a virtual clock. Events enter the driver when
 * pump_events, delay or a poll takes them from the display, and poll() then reads back buttons and
 * position. Driver state outlives a single call, so the MouseDriver fixture starts from a reset
 * and full-screen ranges. Many scripts end with a far-off key, because waiting on a used-up script
 * reports the window as closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/events.h"
#include "tests/support/headless.h"
#include "platform/mouse_interrupt.h"
#include "headless_input.h"
#include "platform/timer.h"

using host::headless_display;

namespace {

struct state {
    unsigned buttons;
    int x, y;
};

state poll()
{
    // Function 3 returns the buttons in bx and the position in cx and dx. The casts to int16_t
    // turn a register of 0xFFFF back into -1. A poll with nothing pending may wait for an event
    // and so move the clock.
    mouse_registers r = driver(3);
    return {r.bx, static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx)};
}

uint16_t reg(int v)
{
    // Registers are 16 bits wide and unsigned, so a negative value travels as its bit pattern: -1
    // becomes 0xFFFF.
    return static_cast<uint16_t>(static_cast<int16_t>(v));
}

bool cursor_visible()
{
    platform::mouse_cursor c;
    platform::current_mouse_cursor(c);
    return c.visible;
}

// A reset driver over a headless window in graphics mode.
class MouseDriver : public InputSession {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the reset below answers according to the display in
        // use. Function 8 then sets the vertical range and function 7 the horizontal one.
        InputSession::SetUp();
        driver(0);
        driver(8, 0, 0, 479);
        driver(7, 0, 0, 639);
    }
};

}  // namespace

TEST(MouseDriverReset, AnswersWhetherADisplayIsPresent)
{
    platform::use_terminal(false);
    // A null handler selects the built-in driver, in case another one was set before.
    platform::set_mouse_handler(nullptr);
    for (bool present : {true, false}) {
        headless_display screen(present);
        host::use_display(&screen);
        // The reset looks at the display in use at that moment, so the second round must answer 0
        // although the first found a mouse with 3 buttons.
        mouse_registers r = driver(0);
        if (present) {
            EXPECT_EQ(r.ax, 0xFFFF);
            EXPECT_EQ(r.bx, 3);
        } else {
            EXPECT_EQ(r.ax, 0);
        }
        host::use_display(nullptr);
    }
}

TEST_F(MouseDriver, ResetHidesCentresAndForgetsButtons)
{
    screen.press(0, 10, 10);
    screen.key(1000);
    driver(1);
    platform::pump_events(0);
    // Together with the press and the shown cursor, this narrow range is state that the reset has
    // to undo.
    driver(7, 0, 100, 200);

    driver(0);
    EXPECT_FALSE(cursor_visible());
    state s = poll();
    EXPECT_EQ(s.buttons, 0u);
    // The centre of 640 by 480. Column 320 lies outside the earlier range of 100 to 200, so the
    // old range cannot still be in force.
    EXPECT_EQ(s.x, 320);
    EXPECT_EQ(s.y, 240);
    screen.move(screen.clock(), 639, 479);  // the ranges are the whole screen again
    platform::pump_events(0);
    s = poll();
    EXPECT_EQ(s.x, 639);
    EXPECT_EQ(s.y, 479);
}

TEST_F(MouseDriver, VisibilityCountsShowsAndHides)
{
    struct sequence {
        const char* calls;  // s show, h hide, after a reset
        bool visible;
    };
    // Works like a count that starts at -1, shows the cursor at 0 and never rises above 0. Hides
    // do add up: "hss" goes -2, -1, 0 and is visible, while "ssh" goes 0, 0, -1 and is hidden.
    const sequence cases[] = {
        {"", false},     {"s", true},    {"ss", true},     {"ssh", false},  // never above visible
        {"hs", false},   {"hss", true},  {"shsh", false}, {"shs", true},
    };
    for (const sequence& c : cases) {
        driver(0);
        for (const char* p = c.calls; *p; ++p)
            driver(*p == 's' ? 1 : 2);
        EXPECT_EQ(cursor_visible(), c.visible) << "calls \"" << c.calls << "\"";
    }
}

TEST_F(MouseDriver, PositionsStayWithinTheRanges)
{
    struct range_case {
        int x_min, x_max, y_min, y_max;
        int to_x, to_y;      // where the pointer goes
        int want_x, want_y;  // what the driver reports
    };
    const range_case cases[] = {
        {0, 639, 0, 479, -5, 900, 0, 479},
        {0, 639, 0, 479, 639, 479, 639, 479},
        {0, 639, 0, 479, 700, -1, 639, 0},
        {500, 100, 0, 479, 50, 10, 100, 10},  // reversed range taken as 100..500
        {100, 200, 300, 400, 150, 350, 150, 350},
    };
    for (const range_case& c : cases) {
        driver(7, 0, reg(c.x_min), reg(c.x_max));
        driver(8, 0, reg(c.y_min), reg(c.y_max));
        // Timed at the present clock, the move is already due, so pump_events(0) takes it without
        // waiting.
        screen.move(screen.clock(), c.to_x, c.to_y);
        platform::pump_events(0);
        state s = poll();
        EXPECT_EQ(s.x, c.want_x) << "to " << c.to_x << "," << c.to_y;
        EXPECT_EQ(s.y, c.want_y) << "to " << c.to_x << "," << c.to_y;
    }
}

TEST_F(MouseDriver, NewRangeMovesThePositionIntoIt)
{
    driver(4, 0, 320, 240);
    // No pointer event follows: setting the range must itself pull 320 up to 400, and the next
    // call must pull 240 down to 100.
    driver(7, 0, 400, 500);
    driver(8, 0, 0, 100);
    screen.key(1000);
    state s = poll();
    EXPECT_EQ(s.x, 400);
    EXPECT_EQ(s.y, 100);
}

TEST_F(MouseDriver, MoveWarpsThePointerWithinTheRanges)
{
    screen.key(1000);
    driver(4, 0, 700, 100);
    // The display's pointer is sent to the limited position, 639 and not 700, so pointer and
    // driver agree.
    EXPECT_EQ(screen.warp_x(), 639);
    EXPECT_EQ(screen.warp_y(), 100);
    state s = poll();
    EXPECT_EQ(s.x, 639);
    EXPECT_EQ(s.y, 100);
}

TEST_F(MouseDriver, ButtonBitsAsTheyAre)
{
    // The right button is bit value 2 and the middle one 4, so the states are 2, then 2 + 4 = 6,
    // then 4 once the right is up, then 0.
    screen.press(1, 10, 20, host::right_button);
    screen.press(2, 10, 20, host::middle_button);
    screen.release(3, 10, 20, host::right_button);
    screen.release(4, 10, 20, host::middle_button);
    screen.key(1000);
    poll();
    // Each poll waits for one event when nothing else is pending.
    EXPECT_EQ(poll().buttons, 2u);
    EXPECT_EQ(poll().buttons, 6u);
    EXPECT_EQ(poll().buttons, 4u);
    EXPECT_EQ(poll().buttons, 0u);
}

TEST_F(MouseDriver, ShortClickIsReportedOnceAtWhereItWasPressed)
{
    // The three events fall due together, so the button is already up when a poll could see it.
    // The driver must still report the press once, at the place of the press, before giving the
    // later position.
    screen.press(2, 100, 110);
    screen.move(2, 200, 210);
    screen.release(2, 200, 210);
    screen.key(1000);
    state first = poll();
    for (int i = 0; i < 10 && first.buttons == 0; ++i)
        first = poll();
    EXPECT_EQ(first.buttons, 1u);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 110);
    state second = poll();
    EXPECT_EQ(second.buttons, 0u);
    EXPECT_EQ(second.x, 200);
    EXPECT_EQ(second.y, 210);
}

TEST_F(MouseDriver, ClickWithinADelayIsNotReported)
{
    struct click {
        const char* name;
        int press_at, release_at;  // from the start of delay(500); -1: never released
        unsigned after;            // buttons at the first poll after the delay
    };
    // A click that starts and ends inside the delay is dropped, but a button still down afterwards
    // is reported. In the third case the press is taken before the delay begins, so it survives
    // although the release has come too.
    const click cases[] = {
        {"click within the wait", 100, 200, 0},
        {"button held through the wait", 100, -1, 1},
        {"click just before the wait, not yet polled", 0, 0, 1},
    };
    for (const click& c : cases) {
        // Releases the button that the second case leaves held, so it cannot leak into the third.
        driver(0);
        poll();
        uint64_t start = screen.clock();
        screen.press(start + static_cast<uint64_t>(c.press_at), 50, 60);
        if (c.release_at >= 0)
            screen.release(start + static_cast<uint64_t>(c.release_at), 50, 60);
        screen.key(start + 10000);
        // Takes in events already due, which is what puts the third case's click before the delay.
        platform::pump_events(0);
        delay(500);
        EXPECT_EQ(screen.clock(), start + 500) << c.name;
        state s = poll();
        EXPECT_EQ(s.buttons, c.after) << c.name;
        if (s.buttons != 0) {
            EXPECT_EQ(s.x, 50) << c.name;
            EXPECT_EQ(s.y, 60) << c.name;
        }
    }
}

// A program that polls without pause is put to sleep on the display until
// the next event: here nothing comes before the window closes.
TEST_F(MouseDriver, IdlePollingWaitsForTheNextEvent)
{
    screen.close_window(1000);
    int polls = 0;
    // The limit keeps the test from looping forever if polling stopped advancing the virtual
    // clock.
    while (!platform::window_closed() && polls < 100000) {
        kbhit();
        poll();
        ++polls;
    }
    EXPECT_TRUE(platform::window_closed());
    EXPECT_EQ(screen.clock(), 1000u);
    EXPECT_LE(polls, 2);
}

TEST_F(MouseDriver, ReplacedHandlerTakesTheCalls)
{
    // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
    // It is set to 0 separately so that a repeated run starts afresh.
    static int calls;
    calls = 0;
    platform::set_mouse_handler([](mouse_registers& r) {
        ++calls;
        r.ax = 0x1234;
    });
    EXPECT_EQ(driver(0).ax, 0x1234);
    platform::set_mouse_handler(nullptr);
    // The built-in driver answers again, and the count staying at 1 shows that the replaced
    // handler was not called.
    EXPECT_EQ(driver(0).ax, 0xFFFF);
    EXPECT_EQ(calls, 1);
}
