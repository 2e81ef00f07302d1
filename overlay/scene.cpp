/*
 * Keeps the state of the overlay's four parts (axes, preview, construction, equation line) and
 * draws them from it. The calls that show or hide a part change its state and then run redraw,
 * which clears the box drawn last time and draws every part still shown. The axes go to the under
 * plane, the rest to the over plane. A preview is built in three stages: begin_preview empties the
 * bitmap, preview_pixel fills it, and end_preview puts it on show.
 */
#include "overlay/scene.h"

#include <cstdio>
#include <cstring>

#include "base/screen_map.h"

#include "overlay/drawing.h"
#include "platform/overlay_layer.h"
#include "screen/layout.h"

namespace overlay {

namespace {

// A copy of the last picture shown; it stays here after hiding, and construction_shown tells
// whether it is drawn.
construction_picture construction;
bool construction_shown = false;
bool construction_moving = false;

char equation_text[equation_text_size + equation_note_size] = "";
uint8_t equation_colour = 15;

// The preview's pixels, one bit each, and the part of the screen they take.
constexpr int preview_words = platform::screen_width * platform::max_screen_height / 32;
// Pixel i, counted row by row, is bit i % 32 of word i / 32: pixel 70 is bit 6 of word 2.
uint32_t preview_bits[preview_words];
// A right edge left of the left one marks the box as empty, and draw_preview's loops then run no
// turn.
screen_rect preview_box{0, 0, -1, -1};
uint8_t preview_colour = 15;
bool preview_shown = false;

bool axes_shown = false;

constexpr screen_rect whole_screen{0, 0, platform::screen_width - 1, platform::max_screen_height - 1};

screen_rect plot_area()
{
    return screen_rect{0, 0, maxx, maxy - 24};
}

void clear_rows(uint8_t* plane, const screen_rect& r)
{
    // Nothing is clipped here, so the box must lie within the plane. Its right column is
    // inclusive, hence the + 1.
    for (int y = r.top; y <= r.bottom; ++y)
        std::memset(plane + y * platform::screen_width + r.left, platform::overlay_clear,
                    static_cast<size_t>(r.right - r.left + 1));
}

void draw_construction(const plane_target& over)
{
    const construction_picture& p = construction;
    plane_target in_area = over;
    in_area.clip = p.area;
    for (int i = 0; i < p.line_count && i < overlay_max_lines; ++i) {
        const overlay_line& l = p.lines[i];
        draw_line(in_area, l.x0, l.y0, l.x1, l.y1, l.colour);
    }
    // Names first, the points' marks and labels over them.
    for (int n = 0; n < 2 * p.label_count && n < 2 * overlay_max_labels; ++n) {
        const overlay_label& l = p.labels[n % p.label_count];
        // Six labels give twelve turns: the first six draw those with tall above 1, the last six
        // the others. Without labels no turn runs, so the remainder is never taken by zero.
        if ((n < p.label_count) != (l.tall > 1))
            continue;
        if (l.x < p.area.left || l.x > p.area.right || l.y < p.area.top || l.y > p.area.bottom)
            continue;  // a point outside the area is not shown
        if (l.marked)
            draw_mark(in_area, l.x, l.y);
        draw_text(in_area, l.text_x, l.text_y, l.text, l.colour, l.tall, true);
    }
    if (p.field_text[0] != '\0') {
        plane_target in_field = over;
        // Text longer than the field is cut at its edge and does not spill over its neighbours.
        in_field.clip = p.field;
        fill_box(in_field, p.field, 0);
        draw_text(in_field, p.field.left + 30, p.field.top + 5, p.field_text, overlay_mark_colour, 1, false);
    }
}

// Pixel of a world point on the screen mapping.
int column_of(double x)
{
    // Only the column is wanted, so the world point's other coordinate is simply 0.
    int16_t c = 0, r = 0;
    screen_map(x, 0.0, &c, &r);
    return c;
}
int row_of(double y)
{
    int16_t c = 0, r = 0;
    screen_map(0.0, y, &c, &r);
    return r;
}

void draw_axes(const plane_target& under)
{
    plane_target in_area = under;
    in_area.clip = plot_area();
    const screen_rect a = in_area.clip;
    const int x0 = column_of(0.0), y0 = row_of(0.0);
    draw_line(in_area, a.left, y0, a.right, y0, axes_colour);
    draw_line(in_area, x0, a.top, x0, a.bottom, axes_colour);
    char value[8];
    for (int k = -20; k <= 20; ++k) {
        // The axes cross at 0, where a tick would lie on the other axis.
        if (k == 0)
            continue;
        const int x = column_of(k), y = row_of(k);
        draw_line(in_area, x, y0 - 3, x, y0 + 3, axes_colour);
        draw_line(in_area, x0 - 3, y, x0 + 3, y, axes_colour);
        if (k % 2 != 0)
            continue;
        // Every other unit has its value: under the tick on the x axis,
        // right of it on the y axis.
        std::snprintf(value, sizeof value, "%d", k);
        const int w = text_width(value);
        // A value that would cross the area's edge is left out whole: "-20" is 24 pixels wide and
        // needs 12 on each side of its tick.
        if (x - w / 2 >= a.left && x + w / 2 <= a.right)
            draw_text(in_area, x - w / 2, y0 + 6, value, axes_value_colour, 2, false);
        // The text is 16 rows tall, so starting 8 above the tick centres it there.
        if (y - 8 >= a.top && y + 8 <= a.bottom)
            draw_text(in_area, x0 + 6, y - 8, value, axes_value_colour, 2, false);
    }
}

void draw_preview(const plane_target& over)
{
    for (int y = preview_box.top; y <= preview_box.bottom; ++y)
        for (int x = preview_box.left; x <= preview_box.right; ++x) {
            const int i = y * platform::screen_width + x;
            if ((preview_bits[i / 32] >> (i % 32)) & 1u)
                set_pixel(over, x, y, preview_colour);
        }
}

// Draws every part again, over the planes cleared where they were drawn.
void redraw()
{
    platform::overlay_planes& planes = platform::overlay_planes_to_draw();
    const screen_rect before = platform::overlay_drawn_box();
    // One box serves both planes, because drawn collects the pixels set in either.
    if (!rect_empty(before)) {
        clear_rows(planes.over, before);
        clear_rows(planes.under, before);
    }
    screen_rect drawn{0, 0, -1, -1};
    const plane_target over{planes.over, whole_screen, &drawn};
    if (axes_shown)
        draw_axes(plane_target{planes.under, whole_screen, &drawn});
    // In the over plane later parts cover earlier ones: the construction lies over the preview,
    // and the equation line's box over both.
    if (preview_shown)
        draw_preview(over);
    if (construction_shown)
        draw_construction(over);
    if (equation_text[0] != '\0')
        draw_equation_line(over, equation_text, equation_colour, plot_area());
    // A hidden construction counts as not moving, whatever it was last shown with.
    platform::overlay_drawn(drawn, construction_shown && construction_moving);
}

}  // namespace

void show_construction(const construction_picture& picture, bool moving)
{
    construction = picture;
    construction_shown = true;
    construction_moving = moving;
    redraw();
}

void hide_construction()
{
    // Returning here spares a full redraw when there is nothing to take away.
    if (!construction_shown)
        return;
    construction_shown = false;
    redraw();
}

bool construction_on()
{
    return construction_shown;
}

const char* construction_field_text()
{
    return construction_shown ? construction.field_text : "";
}

void show_equation_line(const conic_equation& e, uint8_t colour)
{
    format_equation_line(e, equation_text, sizeof equation_text);
    equation_colour = colour;
    redraw();
}

void hide_equation_line()
{
    if (equation_text[0] == '\0')
        return;
    equation_text[0] = '\0';
    redraw();
}

bool equation_line_on()
{
    return equation_text[0] != '\0';
}

const char* equation_line_text()
{
    // This is the live buffer, not a copy: the next change of the equation line changes what the
    // pointer reads, so a caller that wants the text back later must copy it.
    return equation_text;
}

void show_equation_text(const char* text, uint8_t colour)
{
    std::snprintf(equation_text, sizeof equation_text, "%s", text);
    equation_colour = colour;
    redraw();
}

void begin_preview(uint8_t colour)
{
    // preview_shown is left alone: while an earlier preview is up, a redraw before end_preview
    // draws the new pixels gathered so far.
    std::memset(preview_bits, 0, sizeof preview_bits);
    preview_box = screen_rect{0, 0, -1, -1};
    preview_colour = colour;
}

void preview_pixel(int16_t x, int16_t y)
{
    const screen_rect area = plot_area();
    // Pixels outside are dropped before the index is worked out, since a column left of 0 would
    // land in the row above.
    if (x < area.left || x > area.right || y < area.top || y > area.bottom)
        return;
    // The plot area's last row is the status fields' first: naming the kind
    // after a pass clears it over the name field, so the pass leaves nothing
    // of its own there.
    if (y == maxy - 24 && x > field_divider && x < field_end)
        return;
    const int i = y * platform::screen_width + x;
    preview_bits[i / 32] |= 1u << (i % 32);
    preview_box = rect_empty(preview_box) ? screen_rect{x, y, x, y} : rect_union(preview_box, screen_rect{x, y, x, y});
}

void end_preview()
{
    // Until this is set for the first preview, its pixels are stored but not drawn.
    preview_shown = true;
    redraw();
}

void hide_preview()
{
    if (!preview_shown)
        return;
    preview_shown = false;
    redraw();
}

void show_axes(bool on)
{
    axes_shown = on;
    redraw();
}

bool axes_on()
{
    return axes_shown;
}

void hide_everything()
{
    // All parts are switched off before the single redraw, so no half-cleared overlay is drawn in
    // between.
    axes_shown = false;
    construction_shown = false;
    preview_shown = false;
    equation_text[0] = '\0';
    redraw();
}

}  // namespace overlay
