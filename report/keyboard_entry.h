// Typed entry of the five points from standard input.
#pragma once

#include "app/program_values.h"

// Fills entries 1 to 5. Returns 1, or 0 after printing the error message
// when the input ended before the tenth value.
int16_t read_points_keyboard(point_table& points);
