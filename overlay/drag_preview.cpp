/*
 * Gathers the pixels of the five markers, the swept conic and the line pair into the preview
 * bitmap, puts the conic's equation in the equation line, then ends the preview so that it is
 * drawn. The sweep runs over a reordered copy of the points, while the fit takes the exact values.
 * The equation text found by the first preview is kept until hide_drag_preview brings it back.
 */
#include "overlay/drag_preview.h"

#include <cstdio>
#include <cstring>

#include "geometry/conic_fit.h"
#include "geometry/line_pair.h"
#include "geometry/point_order.h"
#include "geometry/tracing.h"
#include "overlay/equation_line.h"
#include "overlay/scene.h"
#include "screen/plotting.h"

namespace overlay {

namespace {

// The text of the equation line the preview replaced, brought back after it.
char replaced_line[equation_text_size + equation_note_size] = "";
bool previewing = false;

// White on the line's black box, as after a pass.
constexpr uint8_t line_colour = 15;

// As plot_pixel draws it.
void curve_pixel(int16_t px, int16_t py, void*)
{
    preview_pixel(px, py);
    // With thick_pixels set, (10, 20) also fills (10, 21), (11, 21) and (11, 20).
    if (thick_pixels != 0) {
        preview_pixel(px, static_cast<int16_t>(py + 1));
        preview_pixel(static_cast<int16_t>(px + 1), static_cast<int16_t>(py + 1));
        preview_pixel(static_cast<int16_t>(px + 1), py);
    }
}

void marker_pixel(int16_t px, int16_t py, void*)
{
    preview_pixel(px, py);
}

}  // namespace

double preview_step(double step)
{
    // A step of 0.001 becomes 0.0025, 0.01 stays, and zero or a negative step passes unchanged.
    return step > 0.0 && step < preview_finest_step ? preview_finest_step : step;
}

void show_drag_preview(const point_table& points, const exact_point_table& exact, uint8_t colour)
{
    // Only the first preview copies the text: by the second, the equation line already holds a
    // preview's own.
    if (!previewing) {
        std::snprintf(replaced_line, sizeof replaced_line, "%s", equation_line_text());
        previewing = true;
    }
    begin_preview(colour);
    for (int i = 1; i <= 5; ++i)
        marker_pixels(points[i].x, points[i].y, marker_pixel, nullptr);
    // angle_step is shared with the passes, so it is changed only around the sweep and put back
    // straight after.
    const double pass_step = angle_step;
    angle_step = preview_step(pass_step);
    point_order order;
    choose_order(points, order);
    static point_table swept;
    reorder(points, order, swept);
    sweep_conic_pixels(swept, curve_pixel, nullptr, nullptr, true);
    const bool coarser = angle_step != pass_step;
    angle_step = pass_step;

    static conic_fit fit;
    fit_exact_conic(exact, fit);
    line_pair_pixels(points, fit, curve_pixel, nullptr);
    const double* k = fit.coefficient;
    const conic_equation e{fit.kind, k[0], k[1], k[2], k[3], k[4], k[5]};
    char line[equation_text_size + equation_note_size] = "";
    if (fit.determined) {
        // The limit is smaller than the buffer, which keeps equation_note_size bytes free for the
        // note on the step.
        format_equation_line(e, line, equation_text_size);
        if (coarser) {
            const int used = static_cast<int>(std::strlen(line));
            std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " (previa: passo %g)",
                          preview_finest_step);
        }
    }
    if (line[0] != '\0')
        show_equation_text(line, line_colour);
    else
        hide_equation_line();
    end_preview();
}

void hide_drag_preview()
{
    if (!previewing)
        return;
    previewing = false;
    overlay::hide_preview();
    if (replaced_line[0] != '\0')
        show_equation_text(replaced_line, line_colour);
    else
        hide_equation_line();
}

}  // namespace overlay
