// One pass of the program: the conic of the points traced, marked and recorded.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

// Draws the five markers, then sweeps the turning line and plots the conic
// in curve_colour, while the window stays responsive.
void trace_conic(const point_table& points);

// The whole pass: the conic traced (a line pair as its two whole lines), the
// markers drawn again over it, and the record of its fit appended to the
// report. Returns the kind.
// exact: the values the points were given as, which decide kind and equation.
conic_kind run_pass(const point_table& points, const exact_point_table& exact);
