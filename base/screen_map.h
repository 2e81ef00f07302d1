// The fixed world-to-screen mapping, shared by the screen's plotting and the
// tracing's pixel pass.
#pragma once

#include "base/program_values.h"

// The map's three numbers, exact in single precision.
constexpr float pixels_per_unit = 50.0f;
constexpr float origin_column = 320.0f;
constexpr float origin_row = 200.0f;

// World point to pixel: 50 pixels per unit, world origin at (320, 200),
// truncated toward zero. Returns 0 (point dropped) when a coordinate is not
// finite or does not fit a signed 16-bit integer.
int16_t screen_map(double x, double y, int16_t* px, int16_t* py);
// Pixel to world point, the inverse of screen_map.
world_point pixel_to_world(int16_t px, int16_t py);
