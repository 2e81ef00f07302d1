#include "app/pass.h"

#include "app/command_line.h"
#include "app/construction.h"
#include "geometry/conic_fit.h"
#include "geometry/line_pair.h"
#include "geometry/point_order.h"
#include "geometry/tracing.h"
#include "overlay/scene.h"
#include "platform/events.h"
#include "platform/progress.h"
#include "report/record.h"
#include "screen/layout.h"
#include "screen/plotting.h"

// White on the line's black box: readable from afar.
constexpr uint8_t equation_line_colour = 15;

static void plot_curve_pixel(int16_t px, int16_t py, void*)
{
    plot_pixel(px, py, curve_colour);
}

// A pass that has taken this long shows how far it is.
constexpr unsigned long long progress_after_ms = 1000;

struct pass_watch {
    unsigned long long started_ms;
    int shown_percent;  // -1 until progress is shown
};

// The window stays responsive during a long sweep (a close ends it), and
// after a second the share of the turn swept so far is shown.
static bool look_at_pass(int64_t, double next_angle, void* context)
{
    pass_watch& w = *static_cast<pass_watch*>(context);
    const bool closed = platform::keep_responsive();
    if (platform::now_ms() - w.started_ms >= progress_after_ms) {
        int percent = static_cast<int>(next_angle / 360.0 * 100.0);
        percent = percent < 0 ? 0 : percent > 99 ? 99 : percent;
        if (percent != w.shown_percent) {
            w.shown_percent = percent;
            platform::show_progress(percent);
        }
    }
    return closed;
}

void trace_conic(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
    // The construction needs a pivot it can turn the line about: without
    // one in the given order it is drawn over another order of the points.
    point_order order;
    choose_order(points, order);
    static point_table swept;
    reorder(points, order, swept);
    if (show_construction) {
        overlay::hide_equation_line();
        sweep_shown(swept, plot_curve_pixel, &order);
        return;
    }
    pass_watch progress = {platform::now_ms(), -1};
    const sweep_watch watch = {look_at_pass, &progress, 4096};
    sweep_conic_pixels(swept, plot_curve_pixel, nullptr, &watch, true);
    platform::end_progress();
}

conic_kind run_pass(const point_table& points, const exact_point_table& exact)
{
    conic_fit fit;
    fit_exact_conic(exact, fit);
    select_plot_area();
    trace_conic(points);
    line_pair_pixels(points, fit, plot_curve_pixel, nullptr);
    draw_markers(points);
    const double* k = fit.coefficient;
    if (fit.determined)
        write_record(points, k[0], k[1], k[2], k[3], k[4], k[5], fit.kind);
    // With the construction shown, the kind and equation stay on the screen
    // until the next pass.
    if (show_construction && fit.determined)
        overlay::show_equation_line(overlay::conic_equation{fit.kind, k[0], k[1], k[2], k[3], k[4], k[5]},
                                    equation_line_colour);
    return fit.kind;
}
