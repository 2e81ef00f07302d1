// One frame of the conic that follows a held point (target <= 4 ms at step
// 0.01): the preview for the pointer's new place (the sweep into the
// overlay, the markers, the fit and the equation line) and presenting it
// (the overlay composed into the frame, handed to the display), P5 moved by
// a pixel each frame along a circle so that every frame is new.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/program_values.h"
#include "host/display.h"
#include "overlay/drag_preview.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "screen/layout.h"
#include "tests/support/headless.h"

namespace {

void drag_preview_frame(benchmark::State& state, double step)
{
    host::headless_display display(true);
    platform::use_terminal(false);
    host::use_display(&display);
    reset_program_values();
    if (!start_graphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    angle_step = step;
    point_table points = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
    platform::present_changes();
    int frame = 0;
    for (auto _ : state) {
        const double a = frame++ * 0.02;
        points[5] = {1.0 + 0.6 * std::cos(a), -2.0 + 0.6 * std::sin(a)};
        static exact_point_table exact;
        exact_from_points(points, exact);
        overlay::show_drag_preview(points, exact, 5);
        platform::present_changes();
    }
    overlay::hide_drag_preview();
    closegraph();
    host::use_display(nullptr);
}

BENCHMARK_CAPTURE(drag_preview_frame, step_0.01_target_4ms, 0.01)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly()
    ->UseRealTime();
// Finer steps are previewed at the coarsest step a frame allows.
BENCHMARK_CAPTURE(drag_preview_frame, step_0.0001_previewed_coarser, 0.0001)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly()
    ->UseRealTime();

}  // namespace
