#include "platform/presenter.h"

#include <algorithm>
#include <cstring>

#include "host/display.h"
#include "platform/cursor_overlay.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/overlay_layer.h"

namespace platform {

namespace {

// The frame the window shows (the cursor drawn into it), and what it showed
// last.
uint8_t frame[screen_width * max_screen_height];
bool shown_before = false;
bool whole_frame_wanted = true;
unsigned long long last_present = 0;
mouse_cursor shown_cursor;

bool same_cursor(const mouse_cursor& a, const mouse_cursor& b)
{
    if (a.visible != b.visible)
        return false;
    if (!a.visible)
        return true;
    return a.x == b.x && a.y == b.y && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
           std::memcmp(a.shape, b.shape, sizeof a.shape) == 0;
}

// The screen rectangle that the cursor's shape covers, clipped to the screen.
screen_rect cursor_box(const mouse_cursor& c, int height)
{
    return screen_rect{std::max(0, c.x - c.hot_x), std::max(0, c.y - c.hot_y),
                       std::min(screen_width - 1, c.x - c.hot_x + 15),
                       std::min(height - 1, c.y - c.hot_y + 15)};
}

screen_rect clip_to_screen(const screen_rect& r, int height)
{
    return screen_rect{std::max(0, r.left), std::max(0, r.top), std::min(screen_width - 1, r.right),
                       std::min(height - 1, r.bottom)};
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

}  // namespace

int refresh_interval_ms()
{
    return std::max(1, host::current_display().refresh_interval_ms());
}

// Milliseconds until a wanted frame is due (0: now), -1 when none is wanted.
// New picture pixels, the first frame and a lost window image are shown at
// once; text and cursor changes at most once per refresh.
long long frame_due_in()
{
    if (!graphics_input())
        return -1;
    // Under a moving overlay (the construction) the curve's new pixels wait
    // for the refresh too: each frame shows a step of it.
    if (!shown_before || whole_frame_wanted || (framebuffer_plotted() && !overlay_moving()))
        return 0;
    mouse_cursor cursor;
    current_mouse_cursor(cursor);
    if (!framebuffer_dirty() && !overlay_changed() && same_cursor(cursor, shown_cursor))
        return -1;
    unsigned long long due = last_present + static_cast<unsigned long long>(refresh_interval_ms());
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

    screen_rect rects[max_dirty_rects + 3];
    int count = 0;
    bool compose = cursor.visible;
    const bool own_cursor = host::current_display().show_cursor(
        cursor.visible ? cursor.shape : nullptr, cursor.hot_x, cursor.hot_y);
    if (!shown_before || whole_frame_wanted) {
        rects[count++] = screen_rect{0, 0, screen_width - 1, h - 1};
    } else {
        screen_rect changed[max_dirty_rects];
        int n = framebuffer_dirty_rects(changed);
        for (int i = 0; i < n; ++i)
            add_rect(rects, count, changed[i]);
        // A changed overlay is drawn again wherever it is or was.
        if (overlay_changed())
            add_rect(rects, count, clip_to_screen(overlay_box(), h));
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
    for (int i = 0; i < count; ++i)
        compose_overlay(frame, screen_width, h, rects[i]);
    if (compose && !own_cursor)
        compose_cursor(frame, screen_width, h, cursor.shape, cursor.hot_x, cursor.hot_y, cursor.x,
                       cursor.y);
    if (count > 0)
        host::current_display().present(frame, screen_width, h, rects, count);
    clear_framebuffer_dirty();
    overlay_presented();
    shown_cursor = cursor;
    shown_before = true;
    whole_frame_wanted = false;
    last_present = now_ms();
}

void compose_picture(uint8_t* out)
{
    const int h = std::clamp(screen_height(), 1, max_screen_height);
    std::memcpy(out, framebuffer_pixels(), static_cast<size_t>(screen_width) * static_cast<size_t>(h));
    compose_overlay(out, screen_width, h, screen_rect{0, 0, screen_width - 1, h - 1});
}

void present_if_due()
{
    if (frame_due_in() == 0)
        present_changes();
}

void want_whole_frame()
{
    whole_frame_wanted = true;
}

void reset_presenter()
{
    shown_before = false;
    whole_frame_wanted = true;
}

}  // namespace platform
