#include "geometry/determinant.h"
double determinant(matrix8&, int16_t) { return 0.0; }
void swap_rows(int16_t, int16_t, matrix8&, int16_t) {}
void eliminate_row(int16_t, int16_t, double, double, matrix8&, int16_t) {}
