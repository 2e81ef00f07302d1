// The order of the five points the construction is drawn over: the given one
// when its pivot can turn the line, else another order of the same points.
#pragma once

#include <cstdint>

#include "base/program_values.h"

// order[i] (i = 1..5) is the number of the given point that takes place i;
// order[0] is unused.
typedef int8_t point_order[6];

// The pivot of the points in this order (P2P5 meets P1P4) exists and the
// turning line can be formed about it: a 2-unit step moves each of its
// coordinates (M does not round onto F).
bool pivot_usable(const point_table& points);

// The given order when its pivot is usable; otherwise the first order, in
// lexicographic order of the 120, whose pivot is usable and lies within 8
// times the points' diameter of their centroid; failing that the usable one
// nearest the centroid; the given order when none is usable.
void choose_order(const point_table& points, point_order& order);

// out[i] = points[order[i]].
void reorder(const point_table& points, const point_order& order, point_table& out);
