// The rotating-line construction that draws the conic point by point.
#pragma once

#include "base/program_values.h"

// 1 and the intersection in *out, or 0 when the lines count as parallel.
int16_t intersect_lines(world_point a1, world_point a2, world_point b1, world_point b2,
                        world_point* out);

// The direction (cosine and sine) of the turning line at angle t in degrees,
// exactly as the sweep computes it: every sweep's and every path's.
void sweep_direction(double t, double* c, double* s);

// What the caller of a sweep is asked at intervals (a window to keep
// responsive, progress to show, an animation to pace): look gets the steps
// taken and the angle in degrees of the next step, and returns true to stop
// the sweep there. interval: steps between looks, 1 to 4096 (clamped).
struct sweep_watch {
    bool (*look)(int64_t steps, double next_angle, void* context);
    void* context;
    int64_t interval;
};

// Sweeps the turning line about the pivot and hands each point of the conic
// it finds to visit. Returns the number of angle steps taken. Stops early
// (after the step it is on) if adding angle_step no longer makes the angle
// grow, so a zero, negative or not-a-number step cannot hang the sweep, and
// when the watch's look (if given) says so.
int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context, const sweep_watch* watch = nullptr);

// The same sweep, handing visit the pixel (by screen_map) of each point that
// has one, in the same order, with the same count of steps and the same
// looks; a pixel equal to the one just handed on is not handed on again
// (plotting it twice in a row changes nothing). Faster: most steps are decided in plain doubles where that provably
// gives the same pixel (sweep_vector.h), every other step is computed as
// sweep_conic does; only the steps' cosines and sines are kept between
// sweeps (see forget_sweep_directions); a sweep of more than a
// million steps runs on worker threads (sweep_threads.h), visit and the
// looks staying on the calling thread. painting: visit paints, so that a
// pixel handed on before changes nothing when handed on again; then a step
// whose pixel is certainly one that a step before it handed on may hand on
// nothing (sweep_painted.h), and only the pixels handed on up to each look
// are those of the plain sweep, not their order.
int64_t sweep_conic_pixels(const point_table& points,
                           void (*visit)(int16_t px, int16_t py, void* context), void* context,
                           const sweep_watch* watch = nullptr, bool painting = false);

// The steps of the last sweep_conic_pixels that the exact path computed.
int64_t undecided_steps();

// sweep_conic_pixels keeps the cosines and sines of a sweep of at most 65536
// steps for the next sweep of the same step; for tests and the bench, this
// forgets them, so the next sweep is a first one.
void forget_sweep_directions();
