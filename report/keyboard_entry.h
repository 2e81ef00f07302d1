// Typed entry of the five points from standard input.
#pragma once

#include <cstdio>

#include "base/program_values.h"

// The stream the coordinates are read from; stdin unless a test replaces it.
extern FILE* entry_input;

// Fills entries 1 to 5. Returns 1, or 0 after printing the error message
// when the input ended before the tenth value or, when the input is not a
// terminal, when a typed token is not a number.
int16_t read_points_keyboard(point_table& points);
