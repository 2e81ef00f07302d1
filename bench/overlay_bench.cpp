// The overlay's cost per shown frame of the construction: the step's
// picture built, the layer drawn again (with the axes under it) and composed
// over the whole screen, as the presenter and a saved picture do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/program_values.h"
#include "host/display.h"
#include "overlay/scene.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/presenter.h"
#include "screen/layout.h"
#include "tests/support/headless.h"

namespace {

void overlay_frame(benchmark::State& state)
{
    host::headless_display display(true);
    platform::use_terminal(false);
    host::use_display(&display);
    reset_program_values();
    if (!start_graphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
    overlay::show_axes(state.range(0) != 0);
    std::vector<uint8_t> picture(640 * 480);
    double t = 0.0;
    for (auto _ : state) {
        overlay::construction_picture p;
        overlay::construction_picture_at(ellipse, t, "t = 12.34 graus  x1", &p);
        overlay::show_construction(p, true);
        platform::compose_picture(picture.data());
        benchmark::DoNotOptimize(picture.data());
        t = t >= 179.0 ? 0.0 : t + 0.16;
    }
    overlay::hide_everything();
    closegraph();
    host::use_display(nullptr);
}

}  // namespace

BENCHMARK(overlay_frame)->Name("overlay_construction_frame")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
