/*
 * Stands in for a window without showing one: the helpers for keys, mouse, closing and screenshots
 * each build one event and pass it to add, while the display calls merely note what was asked of
 * them.
 */
#include "platform/headless.h"
namespace platform {
headless_display::headless_display(bool display_present) : present_(display_present) {}
// Appends in call order; at_ms is stored beside the event and does not sort it.
void headless_display::add(uint64_t at_ms, const display_event& e) { script_.push_back({at_ms, e}); }
void headless_display::key(uint64_t at, int code) { display_event e; e.type = event_type::key; e.key = code; add(at, e); }
void headless_display::close_window(uint64_t at) { display_event e; e.type = event_type::close; add(at, e); }
void headless_display::move(uint64_t at, int x, int y) { display_event e; e.type = event_type::motion; e.x = x; e.y = y; add(at, e); }
void headless_display::press(uint64_t at, int x, int y, unsigned b) { display_event e; e.type = event_type::button_down; e.x = x; e.y = y; e.button = b; add(at, e); }
void headless_display::release(uint64_t at, int x, int y, unsigned b) { display_event e; e.type = event_type::button_up; e.x = x; e.y = y; e.button = b; add(at, e); }
void headless_display::screenshot(uint64_t at) { display_event e; e.type = event_type::screenshot; add(at, e); }
bool headless_display::available() { return present_; }
// The size is ignored; with no display present, open_ ends up false and so does the result.
bool headless_display::open(int, int) { open_ = present_; return open_; }
void headless_display::close() { open_ = false; }
void headless_display::present(const uint8_t*, int, int) { ++frames_; }
bool headless_display::next_event(display_event&, int) { return false; }
// Only remembers the position; no motion event is queued.
void headless_display::warp_pointer(int x, int y) { warp_x_ = x; warp_y_ = y; }
void headless_display::set_title(const char* t) { title_ = t; }
}
