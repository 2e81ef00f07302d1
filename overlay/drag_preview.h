// The conic a held point would give, shown over the picture while the point
// is held: the pixels its pass would draw there, its kind and equation.
#pragma once

#include <cstdint>

#include "base/exact_value.h"
#include "base/program_values.h"

namespace overlay {

// A preview sweeps steps finer than this at this step: a pass of more than
// 360 / preview_finest_step steps can take longer than a frame (at 60 Hz
// on the slowest machine the program runs on, the page).
constexpr double preview_finest_step = 0.0025;

// The step a preview sweeps with for a pass at this step.
double preview_step(double step);

// Shows the five markers and the conic of the points as the pass at
// angle_step draws them in colour (over the order of the points the pass
// sweeps, a line pair whole), the sweep made at preview_step(angle_step),
// and the kind and equation of the exact values in the equation line, which
// also names the preview's step when it is coarser than the pass's.
void show_drag_preview(const point_table& points, const exact_point_table& exact, uint8_t colour);
// Hides it; the equation line shown before it comes back.
void hide_drag_preview();

}  // namespace overlay
