// The kind and equation of a conic as one line of text, shown in the plot
// area's top-left corner on a dark box:
//   Elipse: -0.5x² - 0.5y² - 0.5xy - 0.5x - 0.5y + 1 = 0
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/program_values.h"
#include "base/screen_rect.h"

namespace overlay {

struct conic_equation {
    conic_kind kind;
    double A, B, C, D, E, F;  // A x² + B y² + C xy + D x + E y + F = 0
};

// Longest line: the name, six terms of "- 0.12345xy" and " = 0".
constexpr int equation_text_size = 96;

// The name and the equation in UTF-8 ("²"): each coefficient rounded to
// five decimals as the record writes it, without trailing zeros; a term
// whose coefficient rounds to zero is left out, a coefficient 1 of a
// variable term is not written. The name is "Conica" for a kind without one.
void format_equation_line(const conic_equation& e, char* out, size_t size);

// Where the line of text is drawn: the box it takes in the top-left corner of
// the area, the text broken between terms where it is wider than the area.
screen_rect equation_line_box(const char* text, const screen_rect& area);

struct plane_target;
// Draws the box and the text in colour, within the area.
void draw_equation_line(const plane_target& on, const char* text, uint8_t colour, const screen_rect& area);

}  // namespace overlay
