// The mouse editing steps that follow every pass in mouse mode.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

enum editing_outcome : int16_t { editing_end_run = 0, editing_point_moved = 1 };

// Starts the editing state of a run: the polled position is that of the last
// placing press until the editing steps poll, and no coordinates were shown.
void begin_editing(const pixel_table& pixels);

// Advances the colours, names the conic, and lets one point be picked and put
// down elsewhere.
// exact (if given) follows the moved point.
int16_t edit_points(point_table& points, pixel_table& pixels, conic_kind kind,
                    exact_point_table* exact = nullptr);
