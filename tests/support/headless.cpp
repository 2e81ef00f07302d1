/*
 * Plays a script of timed events against a virtual clock and records what the program shows. The
 * scripting calls all go through add(), which keeps the pending events in time order from next_
 * on. next_event() hands them out and moves the clock to each one's time, and present() stamps its
 * copy of the frame with that clock.
 */
#include "tests/support/headless.h"

#include <algorithm>

namespace host {

headless_display::headless_display(bool display_present, bool window_opens)
    : present_(display_present), opens_(window_opens)
{
}

void headless_display::add(uint64_t at_ms, const display_event& event)
{
    // Keep the undelivered part sorted by time; equal times stay in the order given.
    auto first = script_.begin() + static_cast<std::ptrdiff_t>(next_);
    // Searching from next_ leaves delivered events alone: one added with a time already past is
    // simply delivered next.
    auto pos = std::upper_bound(first, script_.end(), at_ms,
                                [](uint64_t at, const scripted& s) { return at < s.at; });
    script_.insert(pos, scripted{at_ms, event});
}

void headless_display::key(uint64_t at_ms, int code)
{
    // The zeros fill x, y and button, so that code lands in its own field.
    add(at_ms, {event_type::key, 0, 0, 0, code});
}

void headless_display::close_window(uint64_t at_ms)
{
    add(at_ms, {event_type::close});
}

void headless_display::move(uint64_t at_ms, int x, int y)
{
    add(at_ms, {event_type::motion, x, y});
}

void headless_display::press(uint64_t at_ms, int x, int y, unsigned button)
{
    add(at_ms, {event_type::button_down, x, y, button});
}

void headless_display::release(uint64_t at_ms, int x, int y, unsigned button)
{
    add(at_ms, {event_type::button_up, x, y, button});
}

void headless_display::screenshot(uint64_t at_ms)
{
    add(at_ms, {event_type::screenshot});
}

void headless_display::animation(uint64_t at_ms)
{
    add(at_ms, {event_type::animation});
}

void headless_display::expose(uint64_t at_ms)
{
    add(at_ms, {event_type::expose});
}

bool headless_display::available()
{
    return present_;
}

bool headless_display::open(int, int)
{
    open_ = present_ && opens_;
    return open_;
}

void headless_display::close()
{
    open_ = false;
}

void headless_display::present(const uint8_t* indices, int width, int height,
                               const screen_rect* rects, int count)
{
    ++frames_;
    rects_.assign(rects, rects + count);
    presented_at_ = clock_;
    frame_.assign(indices, indices + static_cast<size_t>(width) * static_cast<size_t>(height));
    // Called last, so the callback sees this frame, its rectangles and its time.
    if (on_present)
        on_present(*this);
}

bool headless_display::next_event(display_event& event, int timeout_ms, int)
{
    if (timeout_ms != 0)
        ++waits_;
    if (next_ < script_.size()) {
        const scripted& s = script_[next_];
        // The negative test comes first, as the cast would wrap. With the clock at 1000 and a
        // timeout of 16, an event at 1016 is delivered; one at 1017 is not, and the clock stops at
        // 1016.
        if (timeout_ms < 0 || s.at <= clock_ + static_cast<uint64_t>(timeout_ms)) {
            // An overdue event must not turn the clock back.
            clock_ = std::max(clock_, s.at);
            event = s.event;
            ++next_;
            return true;
        }
        clock_ += static_cast<uint64_t>(timeout_ms);
        return false;
    }
    if (timeout_ms == 0)
        return false;
    // Nothing more will come: the user has gone, so close the window.
    if (timeout_ms > 0)
        clock_ += static_cast<uint64_t>(timeout_ms);
    event = display_event{};
    event.type = event_type::close;
    return true;
}

void headless_display::warp_pointer(int x, int y)
{
    warp_x_ = x;
    warp_y_ = y;
}

void headless_display::set_title(const char* title)
{
    title_ = title;
    titles_.push_back(title_);
}

}  // namespace host
