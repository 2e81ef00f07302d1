/*
 * Draws lines, marks, boxes and text into a plane, all of them through set_pixel. That one method
 * does the clipping and grows the target's drawn box, so a caller can later clear just the part
 * that was touched. Text advances through next_glyph, which gives both the glyph and its length in
 * bytes; text_width and draw_text share it and so agree on the width.
 */
#include "overlay/drawing.h"

#include <cstdlib>

#include "platform/font8x8.h"
#include "platform/framebuffer.h"

namespace overlay {

namespace {

// The superscript two, which the font does not have.
constexpr uint8_t superscript_two[8] = {0x70, 0x08, 0x30, 0x40, 0x78, 0x00, 0x00, 0x00};

bool inside(const screen_rect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool glyph_bit(const uint8_t* glyph, int col, int row)
{
    // Positions outside the glyph count as unlit, which lets the border scan ask for column -1 or
    // 8. Bit 0x80 is the leftmost column.
    return col >= 0 && col < platform::glyph_width && row >= 0 && row < platform::glyph_height &&
           (glyph[row] & (0x80u >> col)) != 0;
}

// The glyph of the character at text, and how many bytes it takes.
const uint8_t* next_glyph(const char* text, int* length)
{
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // Reading text[1] stays within the string: after 0xC2 there is at least the terminating zero.
    if (c == 0xC2 && static_cast<unsigned char>(text[1]) == 0xB2) {
        *length = 2;
        return superscript_two;
    }
    *length = 1;
    return platform::glyph_rows(c);
}

void draw_glyph(const plane_target& on, int x, int y, const uint8_t* glyph, uint8_t colour, int tall,
                bool outlined)
{
    const int border = outlined ? 1 : 0;
    for (int row = -border; row < platform::glyph_height + border; ++row)
        for (int col = -border; col < platform::glyph_width + border; ++col) {
            uint8_t c = colour;
            // An unlit pixel beside a lit one turns black when outlined; otherwise it is skipped
            // and the plane keeps what it held there.
            if (!glyph_bit(glyph, col, row)) {
                bool near = false;
                for (int ny = -1; ny <= 1 && outlined && !near; ++ny)
                    for (int nx = -1; nx <= 1 && !near; ++nx)
                        near = glyph_bit(glyph, col + nx, row + ny);
                if (!near)
                    continue;
                c = 0;
            }
            // A border row above or below stays one pixel high.
            const int top = row < 0 ? y - 1 : row >= platform::glyph_height ? y + platform::glyph_height * tall
                                                                          : y + row * tall;
            // With tall 2, row 3 covers y + 6 and y + 7, while the lower border, row 8, is y + 16
            // alone.
            const int rows = row < 0 || row >= platform::glyph_height ? 1 : tall;
            for (int r = 0; r < rows; ++r)
                set_pixel(on, x + col, top + r, c);
        }
}

}  // namespace

void set_pixel(const plane_target& on, int x, int y, uint8_t colour)
{
    if (!inside(on.clip, x, y) || x < 0 || y < 0 || x >= platform::screen_width ||
        y >= platform::max_screen_height)
        return;
    on.plane[y * platform::screen_width + x] = colour;
    screen_rect& d = *on.drawn;
    // An empty box is replaced, not stretched: growing {0, 0, -1, -1} to a pixel at (50, 60) would
    // take in the corner (0, 0).
    if (rect_empty(d)) {
        d = screen_rect{x, y, x, y};
        return;
    }
    d.left = x < d.left ? x : d.left;
    d.right = x > d.right ? x : d.right;
    d.top = y < d.top ? y : d.top;
    d.bottom = y > d.bottom ? y : d.bottom;
}

void draw_line(const plane_target& on, int x0, int y0, int x1, int y1, uint8_t colour)
{
    int x = x0, y = y0;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is negative, so one sum weighs both axes and a turn may step along either or both. From
    // (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    for (;;) {
        set_pixel(on, x, y, colour);
        if (x == x1 && y == y1)
            break;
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

void draw_mark(const plane_target& on, int x, int y)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // The larger of the two distances numbers the square rings: 0 and 2 are white, 1 and 3
            // black.
            const int ring = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
            set_pixel(on, x + dx, y + dy, ring % 2 == 0 ? 15 : 0);
        }
}

void fill_box(const plane_target& on, const screen_rect& r, uint8_t colour)
{
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            set_pixel(on, x, y, colour);
}

int text_width(const char* text)
{
    int width = 0;
    for (int length = 1; *text != '\0'; text += length) {
        next_glyph(text, &length);
        width += platform::glyph_width;
    }
    return width;
}

void draw_text(const plane_target& on, int x, int y, const char* text, uint8_t colour, int tall,
               bool outlined)
{
    // A character without a glyph draws nothing but still takes its width.
    for (int length = 1; *text != '\0'; text += length, x += platform::glyph_width) {
        const uint8_t* glyph = next_glyph(text, &length);
        if (glyph)
            draw_glyph(on, x, y, glyph, colour, tall, outlined);
    }
}

}  // namespace overlay
