// One pass at the default step: the tracing into the framebuffer of the
// headless display, then the fit without a record.
#include <benchmark/benchmark.h>

#include "app/program_values.h"
#include "geometry/conic_fit.h"
#include "geometry/tracing.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "screen/layout.h"

static void run_pass(benchmark::State& state, const point_table& points, conic_kind expected)
{
    platform::headless_display display(true);
    platform::use_terminal(false);
    platform::use_display(&display);
    reset_program_values();
    if (!start_graphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    select_plot_area();
    for (auto _ : state) {
        trace_conic(points);
        double A, B, C, D, E, F;
        conic_kind kind = fit_conic(points, A, B, C, D, E, F, 0);
        benchmark::DoNotOptimize(kind);
        if (kind != expected)
            state.SkipWithError("unexpected kind");
    }
    closegraph();
    platform::use_display(nullptr);
}

static void pass_ellipse(benchmark::State& state)
{
    const point_table points = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
    run_pass(state, points, 2);
}

static void pass_hyperbola(benchmark::State& state)
{
    const point_table points = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}};
    run_pass(state, points, 3);
}

static void pass_parabola(benchmark::State& state)
{
    const point_table points = {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}};
    run_pass(state, points, 1);
}

BENCHMARK(pass_ellipse)->Unit(benchmark::kMicrosecond);
BENCHMARK(pass_hyperbola)->Unit(benchmark::kMicrosecond);
BENCHMARK(pass_parabola)->Unit(benchmark::kMicrosecond);
