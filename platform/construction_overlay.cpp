/*
 * Holds one construction picture and draws it into frames passed in by the caller, never into the
 * stored picture of the program. Showing or hiding it sets a changed flag; construction_box then
 * tells which part of the screen needs refreshing, and compose_construction draws lines, marks,
 * letters and the status field. construction_presented comes last: it clears the flag and
 * remembers where the drawing lies, so that the next refresh can cover the old place too.
 */
#include "platform/construction_overlay.h"

#include <cstdlib>

#include "platform/font8x8.h"

namespace platform {

namespace {

construction_picture shown_picture;
bool shown = false;
bool changed = false;
// Where the last presented frame holds the construction; right below left means nowhere.
screen_rect composed_box{0, 0, -1, -1};

bool inside(const screen_rect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

struct canvas {
    uint8_t* pixels;
    int width, height;
    screen_rect limits;  // the area, within the frame

    void set(int x, int y, uint8_t c) const
    {
        if (inside(limits, x, y))
            pixels[y * width + x] = c;
    }
};

// Bresenham's line, every pixel inside the limits.
void draw_line(const canvas& on, const overlay_line& l)
{
    int x = l.x0, y = l.y0;
    const int dx = std::abs(l.x1 - l.x0), dy = -std::abs(l.y1 - l.y0);
    const int sx = l.x0 < l.x1 ? 1 : -1, sy = l.y0 < l.y1 ? 1 : -1;
    // dy is negative, so one error term serves both axes and all directions. From (0, 0) to (3, 1)
    // it starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    for (;;) {
        on.set(x, y, l.colour);
        // Tested after the pixel is set, so a line whose ends coincide still gives one dot.
        if (x == l.x1 && y == l.y1)
            break;
        // Both tests use this one value; when both pass, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A dot in a square ring, 7 x 7, rings alternating white and black so that
// it shows on any colour.
void draw_mark(const canvas& on, int x, int y)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // The larger distance numbers the square rings: 0 and 2 are white, 1 and 3 black.
            // Offset (-3, 1) lies on ring 3, the black rim.
            const int ring = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
            on.set(x + dx, y + dy, ring % 2 == 0 ? overlay_mark_colour : 0);
        }
}

bool glyph_bit(const uint8_t* glyph, int col, int row)
{
    // Positions outside the glyph count as unlit, which lets draw_char ask about neighbours beyond
    // its edges; the range tests must come before glyph[row] is read.
    return col >= 0 && col < glyph_width && row >= 0 && row < glyph_height &&
           (glyph[row] & (0x80u >> col)) != 0;
}

// A character of the 8 x 8 font at top-left (x, y), in colour c, every pixel
// next to it (8-neighbours) black.
void draw_char(const canvas& on, int x, int y, char text, uint8_t c)
{
    const uint8_t* glyph = glyph_rows(static_cast<unsigned char>(text));
    if (!glyph)
        return;
    // One pixel further than the glyph on each side, 10 x 10 in all, to leave room for the border.
    for (int row = -1; row <= glyph_height; ++row)
        for (int col = -1; col <= glyph_width; ++col) {
            if (glyph_bit(glyph, col, row)) {
                on.set(x + col, y + row, c);
                continue;
            }
            bool near = false;
            for (int ny = -1; ny <= 1 && !near; ++ny)
                for (int nx = -1; nx <= 1 && !near; ++nx)
                    near = glyph_bit(glyph, col + nx, row + ny);
            if (near)
                on.set(x + col, y + row, 0);
        }
}

void draw_field(uint8_t* frame, int width, int height, const construction_picture& p)
{
    if (p.field_text[0] == '\0')
        return;
    screen_rect r = p.field;
    r.right = r.right < width ? r.right : width - 1;
    r.bottom = r.bottom < height ? r.bottom : height - 1;
    for (int y = r.top < 0 ? 0 : r.top; y <= r.bottom; ++y)
        for (int x = r.left < 0 ? 0 : r.left; x <= r.right; ++x)
            frame[y * width + x] = 0;
    const canvas on{frame, width, height, r};
    int x = p.field.left + 30;
    for (const char* t = p.field_text; *t != '\0'; ++t, x += glyph_width) {
        const uint8_t* glyph = glyph_rows(static_cast<unsigned char>(*t));
        // x still advances in the loop header, so a character without a glyph leaves a gap eight
        // pixels wide.
        if (!glyph)
            continue;
        for (int row = 0; row < glyph_height; ++row)
            for (int col = 0; col < glyph_width; ++col)
                if (glyph_bit(glyph, col, row))
                    on.set(x + col, p.field.top + 5 + row, overlay_mark_colour);
    }
}

// The field counts only when it has text, the same condition under which draw_field touches the
// frame.
screen_rect picture_box(const construction_picture& p)
{
    if (p.field_text[0] == '\0')
        return p.area;
    return rect_union(p.area, p.field);
}

}  // namespace

void show_construction(const construction_picture& picture)
{
    shown_picture = picture;
    shown = true;
    changed = true;
}

void hide_construction()
{
    // Hiding what is already hidden asks for no new frame.
    if (shown)
        changed = true;
    shown = false;
}

bool construction_shown()
{
    return shown;
}

bool construction_changed()
{
    return changed;
}

screen_rect construction_box()
{
    // Once hidden, only the place it was last drawn in needs restoring.
    if (!shown)
        return composed_box;
    const screen_rect now = picture_box(shown_picture);
    return rect_empty(composed_box) ? now : rect_union(now, composed_box);
}

void construction_presented()
{
    changed = false;
    // Must describe what was just composed: if the picture were replaced between composing and
    // this call, the old place would be lost.
    composed_box = shown ? picture_box(shown_picture) : screen_rect{0, 0, -1, -1};
}

void compose_construction(uint8_t* frame, int width, int height)
{
    if (!shown)
        return;
    const construction_picture& p = shown_picture;
    screen_rect limits = p.area;
    limits.left = limits.left < 0 ? 0 : limits.left;
    limits.top = limits.top < 0 ? 0 : limits.top;
    limits.right = limits.right < width ? limits.right : width - 1;
    limits.bottom = limits.bottom < height ? limits.bottom : height - 1;
    const canvas on{frame, width, height, limits};
    for (int i = 0; i < p.line_count && i < overlay_max_lines; ++i)
        draw_line(on, p.lines[i]);
    for (int i = 0; i < p.label_count && i < overlay_max_labels; ++i) {
        const overlay_label& l = p.labels[i];
        // The test is on the point alone; the mark and letter of a point near the edge are cut
        // pixel by pixel.
        if (!inside(limits, l.x, l.y))
            continue;  // a point outside the area is not shown
        if (l.marked)
            draw_mark(on, l.x, l.y);
        // The letter with its border covers rows y - 13 to y - 4 and starts at column x + 4, so it
        // just clears the mark, which reaches 3 pixels from the point.
        draw_char(on, l.x + 5, l.y - 12, l.text, overlay_mark_colour);
    }
    // Drawn last and clipped to its own rectangle, since the field may lie outside the area.
    draw_field(frame, width, height, p);
}

}  // namespace platform
