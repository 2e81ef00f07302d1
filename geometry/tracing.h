// The rotating-line construction that draws the conic point by point.
#pragma once

#include "base/program_values.h"

// 1 and the intersection in *out, or 0 when the lines count as parallel.
int16_t intersect_lines(world_point a1, world_point a2, world_point b1, world_point b2,
                        world_point* out);

// The cosine and sine of the sweep's angles, every sweep's and every path's.
void sweep_sincos(double radians, double* c, double* s);

// Sweeps the turning line about the pivot and hands each point of the conic
// it finds to visit. Returns the number of angle steps taken. Stops early
// (after the step it is on) if adding angle_step no longer makes the angle
// grow, so a zero, negative or not-a-number step cannot hang the sweep, and
// when keep_responsive (if given), asked every few thousand steps, returns
// true: the caller's window was closed.
int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context, bool (*keep_responsive)() = nullptr);

// The same sweep, handing visit the pixel (by screen_map) of each point that
// has one, in the same order, with the same count of steps. Faster: most
// steps are decided in plain doubles where that provably gives the same
// pixel (sweep_vector.h); every other step is computed as sweep_conic does.
int64_t sweep_conic_pixels(const point_table& points,
                           void (*visit)(int16_t px, int16_t py, void* context), void* context,
                           bool (*keep_responsive)() = nullptr);

// The steps of the last sweep_conic_pixels that the exact path computed.
int64_t undecided_steps();

// screen_map's pixel of X (0 when it has none), computed without changing
// the processor's rounding mode.
int16_t sweep_pixel(world_point X, int16_t* px, int16_t* py);
