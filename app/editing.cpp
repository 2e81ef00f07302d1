#include "app/editing.h"
int16_t edit_points(point_table&, pixel_table&, conic_kind) { return editing_end_run; }
