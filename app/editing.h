// The mouse editing steps that follow every pass in mouse mode.
#pragma once

#include "app/program_values.h"

enum editing_outcome : int16_t { editing_end_run = 0, editing_point_moved = 1 };

int16_t edit_points(point_table& points, pixel_table& pixels, conic_kind kind);
