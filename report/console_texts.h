// Texts of the text screen: banner, kind names, closing summary.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

// The banner with the instructions of the mode (0 keyboard, otherwise mouse);
// returns after one key has been read.
void show_banner(int16_t mode);
// The points and the conic through them, computed anew without a record.
// exact: the values the points were given as (their doubles when null).
void show_summary(const point_table& points, const exact_point_table* exact = nullptr);
