#include "app/hand.h"

#include "base/screen_map.h"
#include "mouse/mouse_driver.h"
#include "overlay/drag_preview.h"
#include "platform/events.h"
#include "platform/presenter.h"

namespace {

struct hand_state {
    int16_t k;               // the point's number, 0 when none is held
    int16_t from_x, from_y;  // where it was picked or put down
    bool dragging;           // the left button is down since then
    bool moved;              // and the pointer has gone from there
};
hand_state hand = {};
// Where the conic in the hand was last shown, and when (0: not yet).
int16_t preview_x = -1;
int16_t preview_y = -1;
unsigned long long preview_at = 0;
const exact_point_table* given_exact = nullptr;

bool beyond_slop(int16_t x, int16_t y)
{
    return x - hand.from_x > drag_slop || hand.from_x - x > drag_slop || y - hand.from_y > drag_slop ||
           hand.from_y - y > drag_slop;
}

bool wait_in_hand(const point_table& points, unsigned ms, int16_t& x, int16_t& y)
{
    const unsigned long long deadline = platform::now_ms() + ms;
    if (drag_released(x, y))
        return true;
    for (;;) {
        const unsigned long long now = platform::now_ms();
        if (now >= deadline || platform::window_closed())
            return false;
        long long wait = static_cast<long long>(deadline - now);
        const long long due = follow_hand(points, x, y);
        if (due >= 0 && due < wait)
            wait = due;
        if (platform::pump_events(static_cast<int>(wait))) {
            mouse_state(&x, &y);  // a press made now is taken and dropped
            if (drag_released(x, y))
                return true;
        }
    }
}

}  // namespace

void take_in_hand(int16_t k, int16_t x, int16_t y, bool show_at_once, const pixel_point* drag_from)
{
    int16_t releases = 0;
    int16_t at_x = 0;
    int16_t at_y = 0;
    // Releases made before are not this hand's.
    const int16_t down = mouse_releases(0, &releases, &at_x, &at_y);
    hand = {k, x, y, (down & 1) != 0, false};
    if (drag_from != nullptr && hand.dragging) {
        hand.from_x = drag_from->x;
        hand.from_y = drag_from->y;
        hand.moved = beyond_slop(x, y);
    }
    preview_x = show_at_once ? -1 : x;
    preview_y = show_at_once ? -1 : y;
    preview_at = 0;
}

void drop_hand()
{
    overlay::hide_drag_preview();
    hand = {};
}

int16_t hand_point()
{
    return hand.k;
}

bool hand_dragging()
{
    return hand.dragging;
}

bool drag_released(int16_t& x, int16_t& y)
{
    int16_t releases = 0;
    int16_t at_x = 0;
    int16_t at_y = 0;
    mouse_releases(0, &releases, &at_x, &at_y);
    if (!hand.dragging)
        return false;
    hand.moved = hand.moved || beyond_slop(x, y);
    if (releases == 0)
        return false;
    hand.dragging = false;
    if (!hand.moved && !beyond_slop(at_x, at_y))
        return false;
    x = at_x;
    y = at_y;
    return true;
}

void hand_exact_points(const exact_point_table* exact)
{
    given_exact = exact;
}

long long follow_hand(const point_table& points, int16_t x, int16_t y)
{
    if (hand.k == 0 || (x == preview_x && y == preview_y))
        return -1;
    const unsigned long long now = platform::now_ms();
    const unsigned long long due = preview_at + static_cast<unsigned long long>(platform::refresh_interval_ms());
    if (preview_at != 0 && now < due)
        return static_cast<long long>(due - now);
    point_table moved;
    for (int i = 0; i <= 5; ++i)
        moved[i] = points[i];
    moved[hand.k] = pixel_to_world(x, y);
    static exact_point_table exact;
    if (given_exact != nullptr)
        for (int i = 1; i <= 5; ++i)
            exact[i] = (*given_exact)[i];
    else
        exact_from_points(points, exact);
    exact[hand.k] = exact_from_pixel(x, y);
    // In the colour of the next pass.
    overlay::show_drag_preview(moved, exact, static_cast<uint8_t>(curve_colour));
    preview_x = x;
    preview_y = y;
    preview_at = now == 0 ? 1 : now;
    return -1;
}

bool pause_in_hand(const point_table& points, unsigned ms, int16_t& x, int16_t& y)
{
    const bool released = wait_in_hand(points, ms, x, y);
    // The program waited: its next polls look at what is there without
    // first sleeping until something new arrives.
    ++platform::program_activity;
    return released;
}
