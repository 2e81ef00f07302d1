#include "app/editing.h"

#include <cstdio>

#include "mouse/mouse_driver.h"
#include "mouse/placement.h"
#include "overlay/drag_preview.h"
#include "platform/console.h"
#include "platform/events.h"
#include "platform/presenter.h"
#include "platform/timer.h"
#include "platform/window_title.h"
#include "report/console_texts.h"
#include "screen/layout.h"
#include "screen/plotting.h"

// Position of the latest poll; carries over phases and passes.
static int16_t polled_x = 0;
static int16_t polled_y = 0;
// Position whose coordinates were last written; shared by all passes.
static int16_t shown_x = 0;
static int16_t shown_y = 0;
// The pass being edited followed a point put down with a press.
static bool after_move = false;
// The left button has not been seen up since it put the last point down.
static bool held_since_put_down = false;

// The point in the hand, from the press that picks it to its put-down, and
// through the pause after a put-down while the button that made it is down.
struct hand_state {
    int16_t k;               // the point's number, 0 when none is held
    int16_t from_x, from_y;  // where it was picked or put down
    bool dragging;           // the left button is down since then
    bool moved;              // and the pointer has gone from there
};
static hand_state hand = {};
// Where the conic in the hand was last shown, and when.
static int16_t preview_x = -1;
static int16_t preview_y = -1;
static unsigned long long preview_at = 0;

// A pointer that goes farther than this many pixels (in x or in y) from
// where the button went down makes a drag: a hand's click in place jitters
// less, and stays a click.
constexpr int16_t drag_slop = 2;
// After a press the program waits this long before it looks at the button
// again, so that one press makes one action.
constexpr unsigned press_pause_ms = 500;

// The colours the conics of a session take in turn: all but the background
// (0) and the white of the highlighted coordinates (15).
constexpr int16_t first_curve_colour = 1;
constexpr int16_t last_curve_colour = 14;

enum tracking_end : int16_t { ended_by_key = 0, ended_by_press = 1, ended_by_release = 2 };

void begin_editing(const pixel_table& pixels)
{
    polled_x = pixels[5].x;
    polled_y = pixels[5].y;
    shown_x = 0;
    shown_y = 0;
    after_move = false;
    held_since_put_down = true;
    hand = {};
}

// The conic in the hand: the points with the held one at the pointer, in
// the colour of the next pass.
static void show_preview(const point_table& points)
{
    overlay::show_drag_preview(points, static_cast<uint8_t>(curve_colour));
}

static void hide_preview()
{
    overlay::hide_drag_preview();
}

// Point k is in the hand from (x, y); the conic follows the pointer once it
// leaves the position given (-1: at once).
static void take_in_hand(int16_t k, int16_t x, int16_t y, int16_t shown_at_x, int16_t shown_at_y)
{
    int16_t releases = 0;
    int16_t at_x = 0;
    int16_t at_y = 0;
    const int16_t down = mouse_releases(0, &releases, &at_x, &at_y);
    hand = {k, x, y, (down & 1) != 0, false};
    preview_x = shown_at_x;
    preview_y = shown_at_y;
    preview_at = 0;
}

static void drop_hand()
{
    hide_preview();
    hand = {};
}

static bool beyond_slop(int16_t x, int16_t y)
{
    return x - hand.from_x > drag_slop || hand.from_x - x > drag_slop || y - hand.from_y > drag_slop ||
           hand.from_y - y > drag_slop;
}

// Takes in the pointer's travel and a release of the dragging button. True
// when the release ends a drag: the point goes down where the button came
// up, that position then in polled_x, polled_y. A release without travel
// was a click, after which the point waits for the next press.
static bool drag_released()
{
    int16_t releases = 0;
    int16_t at_x = 0;
    int16_t at_y = 0;
    mouse_releases(0, &releases, &at_x, &at_y);
    if (!hand.dragging)
        return false;
    hand.moved = hand.moved || beyond_slop(polled_x, polled_y);
    if (releases == 0)
        return false;
    hand.dragging = false;
    if (!hand.moved && !beyond_slop(at_x, at_y))
        return false;
    polled_x = at_x;
    polled_y = at_y;
    return true;
}

// Shows the conic in the hand where the pointer is, at most once a refresh:
// the milliseconds until the next one is due when the pointer has moved
// since, -1 when nothing waits.
static long long follow_hand(const point_table& points)
{
    if (hand.k == 0 || (polled_x == preview_x && polled_y == preview_y))
        return -1;
    const unsigned long long now = platform::now_ms();
    const unsigned long long due = preview_at + static_cast<unsigned long long>(platform::refresh_interval_ms());
    if (preview_at != 0 && now < due)
        return static_cast<long long>(due - now);
    point_table moved;
    for (int i = 0; i <= 5; ++i)
        moved[i] = points[i];
    moved[hand.k] = pixel_to_world(polled_x, polled_y);
    show_preview(moved);
    preview_x = polled_x;
    preview_y = polled_y;
    preview_at = now == 0 ? 1 : now;
    return -1;
}

// The pause after a press: presses made during it are dropped and keys stay
// queued, as in delay(), while the conic in the hand follows the pointer.
// True when the dragging button came up meanwhile and ended the drag.
static bool wait_in_hand(const point_table& points)
{
    const unsigned long long deadline = platform::now_ms() + press_pause_ms;
    if (drag_released())
        return true;
    for (;;) {
        const unsigned long long now = platform::now_ms();
        if (now >= deadline || platform::window_closed())
            return false;
        long long wait = static_cast<long long>(deadline - now);
        const long long due = follow_hand(points);
        if (due >= 0 && due < wait)
            wait = due;
        if (platform::pump_events(static_cast<int>(wait))) {
            mouse_state(&polled_x, &polled_y);  // a press made now is taken and dropped
            if (drag_released())
                return true;
        }
    }
}

static bool pause_in_hand(const point_table& points)
{
    const bool released = wait_in_hand(points);
    // The program waited: its next polls look at what is there without
    // first sleeping until something new arrives.
    ++platform::program_activity;
    return released;
}

// Follows the pointer in the coordinate field until a key is pending or the
// left button is down. In the pick phase a button still held from putting
// the last point down counts only where it picks a point again (a drag going
// on); anywhere else it is not a new press and is ignored until released.
// With a point in the hand its conic follows the pointer, and the release
// that ends a drag ends the tracking too.
static int16_t track_pointer(const point_table& points, const pixel_table& pixels, bool pick_phase)
{
    for (;;) {
        // Motion until the next preview is due joins it.
        const long long due = follow_hand(points);
        if (due > 0 && !platform::pump_events(static_cast<int>(due)))
            continue;
        if (kbhit())
            return ended_by_key;
        const int16_t button = mouse_state(&polled_x, &polled_y);
        if (drag_released())
            return ended_by_release;
        if (button == 0) {
            if (!(pick_phase && held_since_put_down))
                return ended_by_press;
            int16_t k = 0;
            pick_point(points[1], points[2], points[3], points[4], points[5], polled_x, polled_y, &k);
            if (k != 0)
                return ended_by_press;
        } else {
            held_since_put_down = false;
        }
        if (polled_x == shown_x && polled_y == shown_y)
            continue;
        shown_x = polled_x;
        shown_y = polled_y;
        const bool near = near_any_point(pixels, polled_x, polled_y) == 1;
        show_coordinates(polled_x, polled_y, near ? highlighted_colour : coordinates_colour);
    }
}

// Point k goes down at the polled position. A button that put it down
// keeps it in the hand through the pause that follows the pass.
static int16_t put_down(point_table& points, pixel_table& pixels, int16_t k, int16_t end)
{
    drop_hand();
    pixels[k] = {polled_x, polled_y};
    points[k] = pixel_to_world(polled_x, polled_y);
    mouse_hide();
    after_move = true;
    held_since_put_down = end == ended_by_press;
    if (end == ended_by_press) {
        take_in_hand(k, polled_x, polled_y, polled_x, polled_y);
        if (!hand.dragging)
            hand = {};
    }
    return editing_point_moved;
}

int16_t edit_points(point_table& points, pixel_table& pixels, conic_kind kind)
{
    char text[100];

    // The next conic gets the next colour of the cycle.
    int16_t previous_colour = curve_colour;
    curve_colour = static_cast<int16_t>(curve_colour + 1);
    if (curve_colour > last_curve_colour)
        curve_colour = first_curve_colour;
    marker_colour = curve_colour;

    // The name in the colour of the conic it names.
    std::snprintf(text, sizeof text, "%s", conic_name(kind));
    field_write(name_field, previous_colour, text);

    platform::set_window_title(
        "ZANTIRO - clique perto de um ponto para move-lo; longe de todos, ou uma tecla, termina");
    mouse_set_cursor(8, 8, &crosshair_cursor);
    mouse_show();
    // The press that put the point down is usually still held now that the
    // pass is drawn; as after every other press, a wait keeps one press to
    // one action, so only a button held through it picks the point again.
    // Until then the point stays in the hand that holds that button: let go
    // elsewhere, it goes down there.
    if (after_move) {
        if (hand.k != 0) {
            if (pause_in_hand(points))
                return put_down(points, pixels, hand.k, ended_by_release);
            drop_hand();
        } else {
            delay(press_pause_ms);
        }
    }
    track_pointer(points, pixels, true);
    mouse_hide();
    // A closed window ends the run with the points of the last drawn conic.
    if (platform::window_closed())
        return editing_end_run;

    int16_t k = 0;
    pick_point(points[1], points[2], points[3], points[4], points[5], polled_x, polled_y, &k);
    if (k == 0)
        return editing_end_run;

    std::snprintf(text, sizeof text, "ZANTIRO - clique onde o ponto %d deve ficar", k);
    platform::set_window_title(text);
    mouse_set_cursor(5, 1, &hand_cursor);
    mouse_show();
    take_in_hand(k, polled_x, polled_y, -1, -1);
    int16_t end = ended_by_release;
    if (!pause_in_hand(points))
        end = track_pointer(points, pixels, false);
    if (platform::window_closed()) {
        drop_hand();
        mouse_hide();
        return editing_end_run;
    }
    return put_down(points, pixels, k, end);
}
