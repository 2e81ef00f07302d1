// The rotating-line construction that draws the conic point by point.
#pragma once

#include "app/program_values.h"

// 1 and the intersection in *out, or 0 when the lines count as parallel.
int16_t intersect_lines(world_point a1, world_point a2, world_point b1, world_point b2,
                        world_point* out);

// Sweeps the turning line about the pivot and hands each point of the conic
// it finds to visit. Returns the number of angle steps taken. Stops early
// (after the step it is on) if adding angle_step no longer makes the angle
// grow, so a zero, negative or not-a-number step cannot hang the sweep.
int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context);

// Draws the five markers, then sweeps the turning line and plots the conic.
void trace_conic(const point_table& points);
