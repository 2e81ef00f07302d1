// A conic that is a pair of lines, drawn as the two whole lines.
#pragma once

#include "base/program_values.h"
#include "geometry/conic_fit.h"

// Both lines of fit (line_pair set) across the plot area in colour: the line
// of its three points (through the two farthest apart) and that of the other two.
void draw_line_pair(const point_table& points, const conic_fit& fit, int16_t colour);
