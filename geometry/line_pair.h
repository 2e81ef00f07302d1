// A conic that is a pair of lines, drawn as the two whole lines.
#pragma once

#include "base/program_values.h"
#include "geometry/conic_fit.h"

// Both lines of fit (line_pair set) across the plot area, given pixel by
// pixel to plot: the line of its three points (through the two farthest
// apart) and that of the other two.
void line_pair_pixels(const point_table& points, const conic_fit& fit,
                      void (*plot)(int16_t px, int16_t py, void* context), void* context);
