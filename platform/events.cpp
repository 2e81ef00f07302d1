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

// Presenting: the frame the window shows (the cursor drawn into it), and
// what it showed last.
uint8_t frame[screen_width * max_screen_height];
bool shown_before = false;
bool whole_frame_wanted = true;
unsigned long long last_present = 0;
mouse_cursor shown_cursor;
// When the program last came back from a wait or a poll.
unsigned long long last_pump = 0;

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
    case event_type::expose:
        whole_frame_wanted = true;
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
    while (current_display().next_event(e, 0, -1)) {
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

// The screen rectangle that the cursor's shape covers, clipped to the screen.
screen_rect cursor_box(const mouse_cursor& c, int height)
{
    return screen_rect{std::max(0, c.x - c.hot_x), std::max(0, c.y - c.hot_y),
                       std::min(screen_width - 1, c.x - c.hot_x + 15),
                       std::min(height - 1, c.y - c.hot_y + 15)};
}

// Adds r to the list, merged with every rectangle it overlaps.
void add_rect(screen_rect* rects, int& count, screen_rect r)
{
    if (rect_empty(r))
        return;
    for (int i = 0; i < count;) {
        if (rects_meet(rects[i], r)) {
            r = rect_union(r, rects[i]);
            rects[i] = rects[--count];
            i = 0;
            continue;
        }
        ++i;
    }
    rects[count++] = r;
}

// Milliseconds until a wanted frame is due (0: now), -1 when none is wanted.
// New picture pixels, the first frame and a lost window image are shown at
// once; text and cursor changes at most once per refresh.
long long frame_due_in()
{
    if (!graphics_input())
        return -1;
    if (!shown_before || whole_frame_wanted || framebuffer_plotted())
        return 0;
    mouse_cursor cursor;
    current_mouse_cursor(cursor);
    if (!framebuffer_dirty() && same_cursor(cursor, shown_cursor))
        return -1;
    unsigned long long due = last_present + static_cast<unsigned long long>(refresh_interval());
    unsigned long long now = now_ms();
    return due > now ? static_cast<long long>(due - now) : 0;
}

// Brings the shown frame up to date in the changed rectangles only and
// hands those to the display.
void present_changes()
{
    mouse_cursor cursor;
    current_mouse_cursor(cursor);
    const int h = std::clamp(screen_height(), 1, max_screen_height);
    const uint8_t* pixels = framebuffer_pixels();

    screen_rect rects[max_dirty_rects + 2];
    int count = 0;
    bool compose = cursor.visible;
    if (!shown_before || whole_frame_wanted) {
        rects[count++] = screen_rect{0, 0, screen_width - 1, h - 1};
    } else {
        screen_rect changed[max_dirty_rects];
        int n = framebuffer_dirty_rects(changed);
        for (int i = 0; i < n; ++i)
            add_rect(rects, count, changed[i]);
        const screen_rect now_box = cursor_box(cursor, h);
        if (!same_cursor(cursor, shown_cursor)) {
            if (shown_cursor.visible)
                add_rect(rects, count, cursor_box(shown_cursor, h));
            if (cursor.visible)
                add_rect(rects, count, now_box);
        } else if (cursor.visible) {
            // Pixels changed under an unmoved cursor: draw it again over them.
            bool under = false;
            for (int i = 0; i < count; ++i)
                under = under || rects_meet(rects[i], now_box);
            if (under)
                add_rect(rects, count, now_box);
            compose = under;
        }
    }
    for (int i = 0; i < count; ++i) {
        const screen_rect& r = rects[i];
        for (int y = r.top; y <= r.bottom; ++y)
            std::memcpy(frame + y * screen_width + r.left, pixels + y * screen_width + r.left,
                        static_cast<size_t>(r.right - r.left + 1));
    }
    if (compose)
        compose_cursor(frame, screen_width, h, cursor.shape, cursor.hot_x, cursor.hot_y, cursor.x,
                       cursor.y);
    if (count > 0)
        current_display().present(frame, screen_width, h, rects, count);
    clear_framebuffer_dirty();
    shown_cursor = cursor;
    shown_before = true;
    whole_frame_wanted = false;
    last_present = now_ms();
}

void present_if_due()
{
    if (frame_due_in() == 0)
        present_changes();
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
            wait = shorter(wait, frame_due_in());
            display_event e;
            if (current_display().next_event(e, static_cast<int>(std::min<long long>(wait, 1 << 30)),
                                             terminal_fd)) {
                handle(e);
                got = true;
            }
            got = take_pending() || got;
        }
    }
    last_pump = now_ms();
    return got;
}

void pump_for_poll(unsigned long long& poller_seen)
{
    const bool idle = graphics_input() && !closed && poller_seen == program_activity + handled;
    pump_events(idle ? -1 : 0);
    poller_seen = program_activity + handled;
}

bool keep_responsive()
{
    if (!graphics_input())
        return closed;
    const unsigned long long now = now_ms();
    if (now < last_pump + static_cast<unsigned long long>(refresh_interval()))
        return closed;
    last_pump = now;
    take_pending();
    if (frame_due_in() >= 0)
        present_changes();
    return closed;
}

void begin_graphics_input()
{
    key_head = key_count = 0;
    closed = false;
    mouse_release_all();
    shown_before = false;
    whole_frame_wanted = true;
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

unsigned long long now_ms()
{
    return current_display().now_ms();
}

}  // namespace platform
