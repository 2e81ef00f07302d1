// Typed entry of the five points from standard input.
#pragma once

#include <cstdio>

#include "base/exact_value.h"
#include "base/program_values.h"

// The stream the coordinates are read from; stdin unless a test replaces it.
extern FILE* entry_input;

// Fills entries 1 to 5, and exact (if given) with the numbers as typed. Returns 1, or 0 after printing the error message
// when the input ended before the tenth value or, when the input is not a
// terminal, when a typed token is not a number.
int16_t read_points_keyboard(point_table& points, exact_point_table* exact = nullptr);
