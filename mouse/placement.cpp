/*
 * Lets the user place five points and tells which of them a pixel is near. read_points chooses
 * keyboard or mouse; the mouse loop polls the driver, shows the pointer's coordinates, and records
 * each press as a pixel, a world point and an exact value under the same index. The tables are
 * used from entry 1 to 5. The two hit tests differ in unit: pick_point measures in world units,
 * near_any_point in pixels.
 */
#include "mouse/placement.h"

#include <cmath>
#include <cstdio>

#include "base/extended.h"
#include "mouse/mouse_driver.h"
#include "platform/events.h"
#include "platform/timer.h"
#include "platform/window_title.h"
#include "report/keyboard_entry.h"
#include "screen/layout.h"
#include "screen/plotting.h"

void show_coordinates(int16_t x, int16_t y, int16_t colour)
{
    char text[100];
    world_point w = pixel_to_world(x, y);
    std::snprintf(text, sizeof text, "(%0.2f, %0.2f)", w.x, w.y);
    field_write(coordinate_field, colour, text);
}

// The title names the point the next press places.
static void ask_for_point(int16_t number)
{
    char title[48];
    std::snprintf(title, sizeof title, "ZANTIRO - clique o ponto %d de 5", number);
    platform::set_window_title(title);
}

// Five presses of the left button place P1 to P5; the coordinate field
// follows the pointer meanwhile. 0 when the window is closed first.
static int16_t read_points_mouse(point_table& points, pixel_table& pixels, exact_point_table& exact)
{
    // No position shown yet: -1 makes the first reading inside the window count as a move.
    int16_t previous_x = -1;
    int16_t previous_y = -1;
    int16_t count = 0;

    ask_for_point(1);
    mouse_show();
    while (count < 5) {
        int16_t x = 0;
        int16_t y = 0;
        int16_t button = mouse_state(&x, &y);
        if (platform::window_closed()) {
            mouse_hide();
            return 0;
        }
        // Any answer but 0 (left down) merely follows the pointer, so right and middle presses
        // place nothing.
        if (button != 0) {
            // The field is rewritten only after a move, not on every turn of the loop.
            if (x == previous_x && y == previous_y)
                continue;
            previous_x = x;
            previous_y = y;
            show_coordinates(x, y, coordinates_colour);
            continue;
        }
        select_plot_area();
        // Counted before storing, so the first press fills entry 1.
        ++count;
        pixels[count] = {x, y};
        points[count] = pixel_to_world(x, y);
        exact[count] = exact_from_pixel(x, y);
        // The marker lands right where the pointer stands, so the pointer is hidden while it is
        // drawn.
        mouse_hide();
        draw_marker(points[count].x, points[count].y, marker_colour);
        if (count < 5)
            ask_for_point(static_cast<int16_t>(count + 1));
        mouse_show();
        // The loop reads a button held down, not a click; this pause leaves time to let go before
        // the next reading.
        delay(500);
    }
    mouse_hide();
    return 1;
}

int16_t read_points(point_table& points, pixel_table& pixels, exact_point_table& exact,
                    int16_t mouse_mode)
{
    // The pixel table is not passed on, so the keyboard branch leaves it as it was.
    if (mouse_mode == 0)
        return read_points_keyboard(points, &exact);
    return read_points_mouse(points, pixels, exact);
}

void pick_point(world_point p1, world_point p2, world_point p3, world_point p4,
                world_point p5, int16_t x, int16_t y, int16_t* index_out)
{
    *index_out = 0;
    world_point w = pixel_to_world(x, y);
    const world_point candidates[5] = {p1, p2, p3, p4, p5};
    for (int16_t k = 1; k <= 5; ++k) {
        const world_point& p = candidates[k - 1];
        const extended dx = wide(w.x) - p.x;
        const extended dy = wide(w.y) - p.y;
        // The sum is rounded to a double as the square root's argument.
        double d = std::sqrt(rounded(dx * dx + dy * dy));
        // The first match wins, not the nearest: with P2 at 0.4 and P4 at 0.1 the answer is 2. A
        // distance of exactly 0.5 is no match.
        if (d < pick_radius) {
            *index_out = k;
            return;
        }
    }
}

int16_t near_any_point(const pixel_table& pixels, int16_t x, int16_t y)
{
    for (int k = 1; k <= 5; ++k) {
        const extended dx = extended(x) - pixels[k].x;
        const extended dy = extended(y) - pixels[k].y;
        // Offsets of 3 and 3 pixels give about 4.24, a hit; 3 and 4 give exactly 5, which is not.
        if (std::sqrt(rounded(dx * dx + dy * dy)) < highlight_radius)
            return 1;
    }
    return 0;
}
