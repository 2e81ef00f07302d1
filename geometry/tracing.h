// The rotating-line construction that draws the conic point by point.
#pragma once

#include "app/program_values.h"

// 1 and the intersection in *out, or 0 when the lines count as parallel.
int16_t intersect_lines(world_point a1, world_point a2, world_point b1, world_point b2,
                        world_point* out);

// Draws the five markers, then sweeps the turning line and plots the conic.
void trace_conic(const point_table& points);
