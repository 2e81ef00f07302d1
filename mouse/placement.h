// Placing the five points with the mouse, and the two hit tests.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

// Keyboard branch when mouse_mode is 0, mouse branch otherwise. Returns 1 with
// entries 1 to 5 filled; 0 when the input ended (keyboard) or the window was
// closed (mouse) before all five points were given.
// exact receives the values as given: typed, or the pixels' world positions.
int16_t read_points(point_table& points, pixel_table& pixels, exact_point_table& exact,
                    int16_t mouse_mode);

// Writes the world coordinates of pixel (x, y) into the coordinate field.
void show_coordinates(int16_t x, int16_t y, int16_t colour);

// A press picks a point closer than this many world units.
constexpr double pick_radius = 0.5;
// Closer than this many pixels to a point, the coordinates are highlighted.
constexpr double highlight_radius = 5.0;
// The colours of the coordinate field: usually, and near a point.
constexpr int16_t coordinates_colour = 8;   // dark grey
constexpr int16_t highlighted_colour = 15;  // white

// index_out: the first point within pick_radius of pixel (x, y), or 0.
void pick_point(world_point p1, world_point p2, world_point p3, world_point p4,
                world_point p5, int16_t x, int16_t y, int16_t* index_out);

// 1 when pixel (x, y) lies within highlight_radius of one of the five positions.
int16_t near_any_point(const pixel_table& pixels, int16_t x, int16_t y);
