// The routines that plot world points (through screen_map) and markers.
#pragma once

#include "base/program_values.h"
#include "base/screen_map.h"

void plot_point(double x, double y, int16_t colour);
// plot_point's drawing of the pixel it mapped to: one pixel, or the 2 x 2
// block when thick_pixels is set.
void plot_pixel(int16_t px, int16_t py, int16_t colour);
void draw_marker(double x, double y, int16_t colour);
// The pixels draw_marker sets for (x, y), in its order, handed to visit
// (before any clipping).
void marker_pixels(double x, double y, void (*visit)(int16_t px, int16_t py, void* context),
                   void* context);
void draw_markers(const point_table& points);
