// Drawing into a plane of the overlay layer: lines, marks, boxes and text
// with the 8 x 8 font, every pixel clipped to a rectangle and counted into
// the box of what was drawn.
#pragma once

#include <cstdint>

#include "base/screen_rect.h"

namespace overlay {

struct plane_target {
    uint8_t* plane;     // screen_width per row
    screen_rect clip;   // nothing is drawn outside it (within the screen)
    screen_rect* drawn; // grows to hold every pixel set
};

void set_pixel(const plane_target& on, int x, int y, uint8_t colour);
// Bresenham's line.
void draw_line(const plane_target& on, int x0, int y0, int x1, int y1, uint8_t colour);
// A dot in a square ring, 7 x 7, rings alternating white and black so that
// it shows on any colour.
void draw_mark(const plane_target& on, int x, int y);
void fill_box(const plane_target& on, const screen_rect& r, uint8_t colour);

// Width in pixels of text with the 8 x 8 font (a UTF-8 "²" is one character).
int text_width(const char* text);
// The text with its top-left corner at (x, y), each font row drawn tall
// times (1: 8 x 8, 2: 8 x 16). outlined: every pixel next to a glyph's
// (8-neighbours) black, readable over any colour.
void draw_text(const plane_target& on, int x, int y, const char* text, uint8_t colour, int tall,
               bool outlined);

}  // namespace overlay
