#include "platform/events.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/cursor_overlay.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/screenshot.h"
#include "platform/terminal.h"

namespace platform {

namespace {

// Keys typed ahead; a full queue drops further keys, as a keyboard buffer does.
constexpr int queue_size = 64;
int keys[queue_size];
int key_head = 0;
int key_count = 0;

bool closed = false;
bool input_on = false;
int terminal_fd = -1;
unsigned long long handled = 0;

// Presenting: the last frame shown and the cursor drawn into it.
uint8_t frame[screen_width * max_screen_height];
bool shown_before = false;
unsigned long long last_present = 0;
mouse_cursor shown_cursor;

// The terminal is polled between slices of a display wait of at most this.
constexpr int terminal_slice_ms = 10;

void queue_key(int code)
{
    if (key_count < queue_size) {
        keys[(key_head + key_count) % queue_size] = code;
        ++key_count;
    }
}

void drop_terminal()
{
    if (terminal_fd >= 0) {
        leave_raw_mode();
        close(terminal_fd);
        terminal_fd = -1;
    }
}

void take_screenshot()
{
    char name[64];
    char title[160];
    int err = save_screenshot(name, sizeof name);
    if (err != 0)
        std::snprintf(title, sizeof title, "ZANTIRO - figura nao gravada: %s", std::strerror(err));
    else
        std::snprintf(title, sizeof title, "ZANTIRO - %s", name);
    current_display().set_title(title);
}

void handle(const display_event& e)
{
    ++handled;
    switch (e.type) {
    case event_type::key:
        queue_key(e.key);
        break;
    case event_type::close:
        closed = true;
        break;
    case event_type::motion:
        mouse_moved(e.x, e.y);
        break;
    case event_type::button_down:
        mouse_button_changed(e.button, true, e.x, e.y);
        break;
    case event_type::button_up:
        mouse_button_changed(e.button, false, e.x, e.y);
        break;
    case event_type::screenshot:
        take_screenshot();
        break;
    case event_type::none:
        break;
    }
}

// Keys typed in the terminal, without waiting.
bool take_terminal_keys()
{
    bool got = false;
    while (terminal_fd >= 0) {
        int key = read_terminal_key(terminal_fd, 0);
        if (key == -2) {
            drop_terminal();  // hung up: nothing more will come from it
            break;
        }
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
    display_event e;
    while (current_display().next_event(e, 0)) {
        handle(e);
        got = true;
    }
    return take_terminal_keys() || got;
}

bool same_cursor(const mouse_cursor& a, const mouse_cursor& b)
{
    if (a.visible != b.visible)
        return false;
    if (!a.visible)
        return true;
    return a.x == b.x && a.y == b.y && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
           std::memcmp(a.shape, b.shape, sizeof a.shape) == 0;
}

int refresh_interval()
{
    return std::max(1, current_display().refresh_interval_ms());
}

// The framebuffer or the cursor differs from what the window shows.
bool frame_wanted(mouse_cursor& cursor)
{
    current_mouse_cursor(cursor);
    return !shown_before || framebuffer_dirty() || !same_cursor(cursor, shown_cursor);
}

// Milliseconds until a wanted frame is due (0: now), -1 when none is wanted.
long long frame_due_in()
{
    mouse_cursor cursor;
    if (!graphics_input() || !frame_wanted(cursor))
        return -1;
    if (!shown_before)
        return 0;
    unsigned long long due = last_present + static_cast<unsigned long long>(refresh_interval());
    unsigned long long now = now_ms();
    return due > now ? static_cast<long long>(due - now) : 0;
}

void present_if_due()
{
    if (frame_due_in() != 0)
        return;
    mouse_cursor cursor;
    current_mouse_cursor(cursor);
    int h = std::clamp(screen_height(), 0, max_screen_height);
    std::memcpy(frame, framebuffer_pixels(), static_cast<size_t>(screen_width) * static_cast<size_t>(h));
    if (cursor.visible)
        compose_cursor(frame, screen_width, h, cursor.shape, cursor.hot_x, cursor.hot_y,
                       cursor.x, cursor.y);
    current_display().present(frame, screen_width, h);
    clear_framebuffer_dirty();
    shown_cursor = cursor;
    shown_before = true;
    last_present = now_ms();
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
    if (timeout_ms == 0) {
        bool got = take_pending();
        present_if_due();
        return got;
    }
    // A wait returns at once for what is pending already, so the display is
    // asked only once per call; this is what keeps polling loops cheap.
    bool got = take_terminal_keys();
    present_if_due();
    if (got)
        return true;

    unsigned long long deadline = now_ms() + static_cast<unsigned long long>(std::max(timeout_ms, 0));
    for (;;) {
        long long wait = -1;
        if (timeout_ms > 0) {
            unsigned long long now = now_ms();
            wait = deadline > now ? static_cast<long long>(deadline - now) : 0;
        }
        wait = shorter(wait, frame_due_in());
        if (terminal_fd >= 0)
            wait = shorter(wait, terminal_slice_ms);

        display_event e;
        if (current_display().next_event(e, static_cast<int>(std::min<long long>(wait, 1 << 30)))) {
            handle(e);
            take_pending();  // and what came with it
            got = true;
        } else {
            got = take_terminal_keys();  // the display had nothing: no need to ask again
        }
        present_if_due();
        if (got)
            return true;
        if (timeout_ms > 0 && now_ms() >= deadline)
            return false;
    }
}

bool keep_responsive()
{
    if (!graphics_input())
        return false;
    static unsigned long long last_look = 0;
    unsigned long long now = now_ms();
    if (now - last_look >= static_cast<unsigned long long>(refresh_interval())) {
        last_look = now;
        pump_events(0);
    }
    return closed;
}

void begin_graphics_input()
{
    key_head = key_count = 0;
    closed = false;
    mouse_release_all();
    shown_before = false;
    input_on = true;
    drop_terminal();
    terminal_fd = open_terminal();
    if (terminal_fd >= 0 && !enter_raw_mode(terminal_fd)) {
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

unsigned long long events_handled()
{
    return handled;
}

unsigned long long now_ms()
{
    return current_display().now_ms();
}

}  // namespace platform
