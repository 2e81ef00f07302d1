// Determinant of the leading n x n block of a matrix8 by elimination in place.
#pragma once

#include "base/program_values.h"

// Consumes the block of rows and columns 1..n; nothing outside it is touched.
double determinant(matrix8& a, int16_t n);
void swap_rows(int16_t i, int16_t j, matrix8& a, int16_t n);
void eliminate_row(int16_t k, int16_t i, double p, double q, matrix8& a, int16_t n);
