#include "app/editing.h"

#include <cstdio>

#include "mouse/mouse_driver.h"
#include "mouse/placement.h"
#include "platform/console.h"
#include "platform/timer.h"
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

void begin_editing(const pixel_table& pixels)
{
    polled_x = pixels[5].x;
    polled_y = pixels[5].y;
    shown_x = 0;
    shown_y = 0;
    after_move = false;
}

// Follows the pointer in the coordinate field until a key is pending or the
// left button is down.
static void track_pointer(const pixel_table& pixels)
{
    for (;;) {
        if (kbhit())
            return;
        if (mouse_state(&polled_x, &polled_y) == 0)
            return;
        if (polled_x == shown_x && polled_y == shown_y)
            continue;
        shown_x = polled_x;
        shown_y = polled_y;
        show_coordinates(polled_x, polled_y, near_any_point(pixels, polled_x, polled_y) == 1 ? 15 : 8);
    }
}

int16_t edit_points(point_table& points, pixel_table& pixels, conic_kind kind)
{
    char text[100];

    // The next conic gets the next colour; 0 (background) and 15 are skipped.
    int16_t previous_colour = curve_colour;
    curve_colour = static_cast<int16_t>((curve_colour + 1) % 15);
    if (curve_colour == 0)
        curve_colour = 1;
    marker_colour = curve_colour;

    // The name in the colour of the conic it names.
    std::snprintf(text, sizeof text, "%s", conic_name(kind));
    field_write(name_field, previous_colour, text);

    mouse_set_cursor(8, 8, &crosshair_cursor);
    mouse_show();
    // The press that put the point down is usually still held now that the
    // pass is drawn; as after every other press, a wait keeps one press to
    // one action, so only a button held through it picks the point again.
    if (after_move)
        delay(500);
    track_pointer(pixels);
    mouse_hide();

    int16_t k = 0;
    pick_point(points[1], points[2], points[3], points[4], points[5], polled_x, polled_y, &k);
    if (k == 0)
        return editing_end_run;

    mouse_set_cursor(5, 1, &hand_cursor);
    mouse_show();
    delay(500);
    track_pointer(pixels);

    pixels[k] = {polled_x, polled_y};
    points[k] = pixel_to_world(polled_x, polled_y);
    mouse_hide();
    after_move = true;
    return editing_point_moved;
}
