// The steady pass timed in the page's build, run by make bench under node
// and in headless Chromium (pass_browser.js) beside the native bench: each
// shape's pass (markers, sweep, fit, as the native bench times it) repeated
// in batches, the fastest batch's time a pass printed as
// "steady pass <shape> <ms> ms". A batch takes many steps of a clock that
// a page which is not cross-origin isolated coarsens to 0.1 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/pass.h"
#include "geometry/conic_fit.h"
#include "geometry/sweep_vector.h"
#include "host/display.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "tests/support/headless.h"

int main()
{
    host::headless_display display(true);
    platform::use_terminal(false);
    host::use_display(&display);
    reset_program_values();
    if (!start_graphics())
        return 1;
    select_plot_area();
    const struct {
        const char* name;
        point_table points;
    } shapes[] = {
        {"ellipse", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}},
        {"hyperbola", {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}},
        {"parabola", {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}},
    };
    std::printf("decision lanes %d\n", decision_lanes());
    // Untimed passes first, so that the engine's optimizing compiler (which
    // a browser runs in the background once code is hot) has replaced its
    // first, quick code.
    for (int pass = 0; pass < 100; ++pass)
        for (const auto& shape : shapes)
            trace_conic(shape.points);
    for (const auto& shape : shapes) {
        double fastest = 1e30;
        constexpr int batch = 20;
        for (int repetition = 0; repetition < 40; ++repetition) {
            const auto start = std::chrono::steady_clock::now();
            for (int pass = 0; pass < batch; ++pass) {
                trace_conic(shape.points);
                double A, B, C, D, E, F;
                fit_conic(shape.points, A, B, C, D, E, F);
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            fastest = std::min(fastest, took.count() / batch);
        }
        std::printf("steady pass %s %.4f ms\n", shape.name, fastest);
    }
    closegraph();
    host::use_display(nullptr);
    return 0;
}
