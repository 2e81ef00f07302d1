// Graphics start-up and the layout of the screen: plot area and status bar.
#pragma once

#include "base/program_values.h"

constexpr int16_t field_divider = 150;
constexpr int16_t field_end = 300;

enum status_field { coordinate_field, name_field };

// 1 with maxx and maxy set, or 0 after printing the error message.
int16_t start_graphics();

// setviewport with the plot area, (0, 0) to (maxx, maxy - 24), clipping on.
void select_plot_area();
// setviewport with the field's rectangle, clipping on.
void select_field(status_field field);
// Replaces the field's text: select, clear, colour, text at (30, 5).
void field_write(status_field field, int16_t colour, const char* text);
