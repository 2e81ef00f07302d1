// The sweep's steps decided four at a time in vector doubles, for the fast
// pass of tracing.cpp. A step is decided only where the double evaluation,
// with a bound on its distance from the extended evaluation, proves the same
// outcome: no point, or the same pixel. Every other step is left undecided
// for the exact path.
#pragma once

#include "base/program_values.h"

enum : int8_t { step_plots_nothing = 0, step_plots_pixel = 1, step_undecided = 2 };

// True when this processor runs the vector code.
bool vector_steps_available();

// Steps whose directions have the cosines cos_of[0..n) and sines sin_of[0..n),
// n a multiple of 4, with the pivot F: outcome[i], and for step_plots_pixel the
// pixel in column[i], row[i].
void decide_steps(const point_table& points, world_point F, const double* cos_of,
                  const double* sin_of, int n, int8_t* outcome, int16_t* column, int16_t* row);
