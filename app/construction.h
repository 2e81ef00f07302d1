// The sweep of a pass shown with its construction (--construcao): the first
// half at a pace the eye can follow, the overlay over the picture.
#pragma once

#include "base/program_values.h"
#include "geometry/point_order.h"

// The whole half turn that shows every point of the conic once, in ms.
constexpr int paced_half_ms = 6000;
// Without a pivot the two lines are shown this long.
constexpr int lone_lines_ms = 1000;

// The same sweep as the pass without the option (same pixels, same steps),
// plotting through plot. A key or a press during the paced half finishes it
// at full speed and is consumed; a close stops it as usual. numbers (if
// given) are the points' own numbers, shown as their labels, when points is
// another order of them.
int64_t sweep_shown(const point_table& points, void (*plot)(int16_t px, int16_t py, void* context),
                    const point_order* numbers = nullptr);
