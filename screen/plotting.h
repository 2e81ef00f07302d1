// The fixed world-to-screen mapping and the routines that plot world points.
#pragma once

#include "app/program_values.h"

// World point to pixel: 50 pixels per unit, world origin at (320, 200),
// truncated toward zero. Returns 0 (point dropped) when a coordinate is not
// finite or does not fit a signed 16-bit integer.
int16_t screen_map(double x, double y, int16_t* px, int16_t* py);
// Pixel to world point, the inverse of screen_map.
world_point pixel_to_world(int16_t px, int16_t py);

void plot_point(double x, double y, int16_t colour);
// plot_point's drawing of the pixel it mapped to: one pixel, or the 2 x 2
// block when thick_pixels is set.
void plot_pixel(int16_t px, int16_t py, int16_t colour);
void draw_marker(double x, double y, int16_t colour);
void draw_markers(const point_table& points);
