/*
 * Turns window events and terminal keys into one key queue, mouse updates and a closed flag, and
 * gets the framebuffer shown while the program waits. pump_events does the waiting; polls go
 * through pump_for_poll, which sleeps when nothing has happened since the last one, and long
 * computations call keep_responsive. begin_graphics_input resets this state for a session, and
 * end_graphics_input gives the terminal back.
 */
#include "platform/events.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "host/display.h"
#include "platform/animation.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/presenter.h"
#include "platform/screenshot.h"
#include "platform/window_title.h"
#include "host/terminal.h"

namespace platform {

namespace {

// Keys typed ahead; a full queue drops further keys, as a keyboard buffer does.
constexpr int queue_size = 64;
int keys[queue_size];
// The oldest key is at key_head and the others follow it round the ring.
int key_head = 0;
int key_count = 0;

bool closed = false;
bool input_on = false;
int terminal_fd = -1;
// Events and terminal keys taken so far; together with program_activity it tells a poller whether
// anything happened.
unsigned long long handled = 0;

// When the program last came back from a wait or a poll.
unsigned long long last_pump = 0;

void queue_key(int code)
{
    if (key_count < queue_size) {
        // With the head at 62 and 3 keys queued, the next one goes to 65 % 64 = 1.
        keys[(key_head + key_count) % queue_size] = code;
        ++key_count;
    }
}

void drop_terminal()
{
    if (terminal_fd >= 0) {
        // Raw mode is left before the descriptor is closed; the -1 set afterwards makes a second
        // call do nothing.
        host::leave_raw_mode();
        close(terminal_fd);
        terminal_fd = -1;
    }
}

void take_screenshot()
{
    char name[64];
    char title[160];
    // A number that no animation has either: one number, one file.
    int err = save_screenshot(name, sizeof name, ".gif");
    if (err != 0)
        std::snprintf(title, sizeof title, "ZANTIRO - figura nao gravada: %s", std::strerror(err));
    else
        std::snprintf(title, sizeof title, "ZANTIRO - %s", name);
    set_window_title(title);
}

void take_animation()
{
    char name[64];
    char title[160];
    const int err = save_shown_animation(name, sizeof name);
    // ENOENT is the answer when no pass was recorded, so the title gives a hint instead of a
    // system error.
    if (err == ENOENT)
        std::snprintf(title, sizeof title, "ZANTIRO - nenhuma construcao para gravar (use --construcao)");
    else if (err != 0)
        std::snprintf(title, sizeof title, "ZANTIRO - animacao nao gravada: %s", std::strerror(err));
    else
        std::snprintf(title, sizeof title, "ZANTIRO - %s", name);
    set_window_title(title);
}

void handle(const host::display_event& e)
{
    ++handled;
    switch (e.type) {
    case host::event_type::key:
        queue_key(e.key);
        break;
    case host::event_type::close:
        // No key is queued for this: key_pending answers true from the flag, and take_key gives 0
        // once the typed keys are used up.
        closed = true;
        break;
    case host::event_type::motion:
        mouse_moved(e.x, e.y);
        break;
    case host::event_type::button_down:
        mouse_button_changed(e.button, true, e.x, e.y);
        break;
    case host::event_type::button_up:
        mouse_button_changed(e.button, false, e.x, e.y);
        break;
    case host::event_type::screenshot:
        take_screenshot();
        break;
    case host::event_type::expose:
        want_whole_frame();
        break;
    case host::event_type::animation:
        take_animation();
        break;
    case host::event_type::none:
        break;
    }
}

// Keys typed in the terminal, without waiting.
bool take_terminal_keys()
{
    bool got = false;
    while (terminal_fd >= 0) {
        int key = host::read_terminal_key(terminal_fd, 0);
        if (key == -2) {
            drop_terminal();  // hung up: nothing more will come from it
            break;
        }
        // Other negative values mean no key at the moment; the terminal stays in use.
        if (key < 0)
            break;
        ++handled;
        queue_key(key);
        got = true;
    }
    return got;
}

// Whatever is pending on the display and the terminal, without waiting.
bool take_pending()
{
    bool got = false;
    host::display_event e;
    while (host::current_display().next_event(e, 0, -1)) {
        handle(e);
        got = true;
    }
    // The call stands first because || would skip it after a display event, leaving typed keys
    // unread.
    return take_terminal_keys() || got;
}

// The smaller of two waits, -1 meaning no limit.
long long shorter(long long a, long long b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

}  // namespace

bool pump_events(int timeout_ms)
{
    bool got = take_pending();
    if (timeout_ms != 0) {
        // A timeout of -1 is raised to 0 here only to keep the sum valid; the deadline is not
        // looked at unless the timeout is positive.
        const unsigned long long deadline =
            now_ms() + static_cast<unsigned long long>(std::max(timeout_ms, 0));
        for (;;) {
            if (got)
                break;
            // The program is about to wait: what it drew is shown first.
            present_if_due();
            long long wait = -1;
            if (timeout_ms > 0) {
                unsigned long long now = now_ms();
                if (now >= deadline)
                    break;
                wait = static_cast<long long>(deadline - now);
            }
            // A frame falling due cuts the wait short: with 100 ms left and a frame due in 16, it
            // sleeps 16, and the next round presents and waits again.
            wait = shorter(wait, frame_due_in());
            host::display_event e;
            // The cap keeps a long wait within int, while -1 passes through unchanged. terminal_fd
            // goes along so that typing ends the wait too.
            if (host::current_display().next_event(e, static_cast<int>(std::min<long long>(wait, 1 << 30)),
                                             terminal_fd)) {
                handle(e);
                got = true;
            }
            // Reads the keys that may have ended the wait, and any further events queued behind
            // the first.
            got = take_pending() || got;
        }
    }
    last_pump = now_ms();
    return got;
}

void pump_for_poll(unsigned long long& poller_seen)
{
    // A closed window rules out sleeping, since key_pending is already true and no further event
    // need come.
    const bool idle = graphics_input() && !closed && poller_seen == program_activity + handled;
    pump_events(idle ? -1 : 0);
    // Marked after pumping, so events taken in this call are not news to the same poller next
    // time; another poller's mark still differs.
    poller_seen = program_activity + handled;
}

bool keep_responsive()
{
    if (!graphics_input())
        return closed;
    const unsigned long long now = now_ms();
    // With a 16 ms interval and the last pump at 1000, calls before 1016 return here, having cost
    // only a clock reading.
    if (now < last_pump + static_cast<unsigned long long>(refresh_interval_ms()))
        return closed;
    last_pump = now;
    take_pending();
    // A negative value means that no frame is waiting to be shown.
    if (frame_due_in() >= 0)
        present_changes();
    return closed;
}

void begin_graphics_input()
{
    key_head = key_count = 0;
    closed = false;
    mouse_release_all();
    reset_presenter();
    // A new session: the clock may be another display's.
    last_pump = now_ms();
    // Each graphics session starts with the plain title.
    set_window_title("ZANTIRO");
    input_on = true;
    // Releases a terminal left from a session that was not ended, before terminal_fd is
    // overwritten.
    drop_terminal();
    terminal_fd = host::open_terminal();
    // Without raw mode the terminal is given up, and keys come from the window alone.
    if (terminal_fd >= 0 && !host::enter_raw_mode(terminal_fd)) {
        close(terminal_fd);
        terminal_fd = -1;
    }
}

void end_graphics_input()
{
    drop_terminal();
    input_on = false;
}

bool graphics_input()
{
    return input_on || graphics_on();
}

bool key_pending()
{
    return key_count > 0 || closed;
}

int take_key()
{
    // Needed because key_pending is also true for a closed window with an empty queue; without it
    // an old slot would be returned and the count would go negative.
    if (key_count == 0)
        return 0;
    int code = keys[key_head];
    key_head = (key_head + 1) % queue_size;
    --key_count;
    return code;
}

bool window_closed()
{
    return closed;
}

unsigned long long now_ms()
{
    return host::current_display().now_ms();
}

}  // namespace platform
