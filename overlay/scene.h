// What the overlay shows over the picture, part by part: each change draws
// the overlay layer again: under the picture the axes; over it, bottom to
// top, a preview curve, the construction, the equation line.
#pragma once

#include <cstdint>

#include "overlay/construction_picture.h"
#include "overlay/equation_line.h"

namespace overlay {

// The construction from now on, until hidden. moving: it follows the pass
// step by step.
void show_construction(const construction_picture& picture, bool moving);
void hide_construction();
bool construction_on();
// The text the construction shows in the status bar ("" when none).
const char* construction_field_text();

// The kind and equation of a conic in the plot area's top-left corner.
void show_equation_line(const conic_equation& e, uint8_t colour);
void hide_equation_line();
bool equation_line_on();
// The text shown ("" when none).
const char* equation_line_text();
// A text of its own in the equation line's place (an equation with a note):
// UTF-8, at most equation_text_size + equation_note_size - 1 bytes.
constexpr int equation_note_size = 32;
void show_equation_text(const char* text, uint8_t colour);

// A curve over the picture in one colour (a preview): begun, given its
// pixels, then shown when ended; the next begin replaces it.
void begin_preview(uint8_t colour);
void preview_pixel(int16_t x, int16_t y);
void end_preview();
void hide_preview();

// The axes with a tick at every world unit and a few values, under the
// curves: drawn only where the picture has its background.
void show_axes(bool on);
bool axes_on();
// Axes and ticks, and their values (this one at least 4.5:1 on black).
constexpr uint8_t axes_colour = 8;
constexpr uint8_t axes_value_colour = 7;

// Nothing over the picture.
void hide_everything();

}  // namespace overlay
