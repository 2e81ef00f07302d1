#include "app/pass.h"

#include "geometry/conic_fit.h"
#include "geometry/tracing.h"
#include "platform/events.h"
#include "report/record.h"
#include "screen/layout.h"
#include "screen/plotting.h"

static void plot_curve_pixel(int16_t px, int16_t py, void*)
{
    plot_pixel(px, py, curve_colour);
}

// The window stays responsive during a long sweep; a close ends it.
static bool keep_window_responsive(int64_t, double, void*)
{
    return platform::keep_responsive();
}

void trace_conic(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
    const sweep_watch watch = {keep_window_responsive, nullptr, 4096};
    sweep_conic_pixels(points, plot_curve_pixel, nullptr, &watch);
}

conic_kind run_pass(const point_table& points)
{
    select_plot_area();
    trace_conic(points);
    draw_markers(points);
    double A, B, C, D, E, F;
    bool determined = false;
    const conic_kind kind = fit_conic(points, A, B, C, D, E, F, &determined);
    if (determined)
        write_record(points, A, B, C, D, E, F, kind);
    return kind;
}
