#include "app/editing.h"

#include <cstdio>

#include "app/hand.h"
#include "mouse/mouse_driver.h"
#include "mouse/placement.h"
#include "platform/console.h"
#include "platform/events.h"
#include "platform/timer.h"
#include "platform/window_title.h"
#include "report/record.h"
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
    drop_hand();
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
        const long long due = follow_hand(points, polled_x, polled_y);
        if (due > 0 && !platform::pump_events(static_cast<int>(due)))
            continue;
        if (kbhit())
            return ended_by_key;
        const int16_t button = mouse_state(&polled_x, &polled_y);
        if (drag_released(polled_x, polled_y))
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
static int16_t put_down(point_table& points, pixel_table& pixels, exact_point_table* exact,
                        int16_t k, int16_t end)
{
    drop_hand();
    pixels[k] = {polled_x, polled_y};
    points[k] = pixel_to_world(polled_x, polled_y);
    if (exact != nullptr)
        (*exact)[k] = exact_from_pixel(polled_x, polled_y);
    mouse_hide();
    after_move = true;
    held_since_put_down = end == ended_by_press;
    if (end == ended_by_press) {
        take_in_hand(k, polled_x, polled_y, false);
        if (!hand_dragging())
            drop_hand();
    }
    return editing_point_moved;
}

int16_t edit_points(point_table& points, pixel_table& pixels, conic_kind kind,
                    exact_point_table* exact)
{
    hand_exact_points(exact);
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
        if (hand_point() != 0) {
            if (pause_in_hand(points, press_pause_ms, polled_x, polled_y))
                return put_down(points, pixels, exact, hand_point(), ended_by_release);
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
    // A button held since the last put-down goes on with that drag.
    const pixel_point put_down_at = pixels[k];
    take_in_hand(k, polled_x, polled_y, true, held_since_put_down && after_move ? &put_down_at : nullptr);
    int16_t end = ended_by_release;
    if (!pause_in_hand(points, press_pause_ms, polled_x, polled_y))
        end = track_pointer(points, pixels, false);
    if (platform::window_closed()) {
        drop_hand();
        mouse_hide();
        return editing_end_run;
    }
    return put_down(points, pixels, exact, k, end);
}
