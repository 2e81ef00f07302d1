/*
 * Draws a degenerate conic as two straight lines. Each line is taken through two of the given
 * points, clipped to a box around the plot area and sampled from end to end. Samples that map to a
 * pixel go straight to the caller's plot.
 */
#include "geometry/line_pair.h"

#include <cmath>

#include "base/screen_map.h"
#include "geometry/construction.h"

namespace {

// The plot area in world units, a pixel wider on every side.
world_box plot_area_box()
{
    const double unit = static_cast<double>(pixels_per_unit);
    const double column = static_cast<double>(origin_column);
    const double row = static_cast<double>(origin_row);
    // Rows grow downwards and y upwards, so the box's bottom comes from the largest row.
    return world_box{(-1.0 - column) / unit, (row - (maxy - 24) - 2.0) / unit,
                     (maxx + 2.0 - column) / unit, (row + 1.0) / unit};
}

// The line through a and b, plotted every quarter of a pixel along it.
void whole_line_pixels(world_point a, world_point b, void (*plot)(int16_t, int16_t, void*),
                       void* context)
{
    world_point from, to;
    if (!clip_line(a, b, plot_area_box(), &from, &to))
        return;
    const double length = std::hypot(to.x - from.x, to.y - from.y) * static_cast<double>(pixels_per_unit);
    // The + 1 keeps the divisor below at least 1. A length of 10 pixels gives 41 samples, 42
    // points about 0.244 pixel apart, so plot can get the same pixel repeatedly.
    const int samples = static_cast<int>(length * 4) + 1;
    for (int k = 0; k <= samples; ++k) {
        const double u = static_cast<double>(k) / samples;
        int16_t px, py;
        if (screen_map(from.x + u * (to.x - from.x), from.y + u * (to.y - from.y), &px, &py))
            plot(px, py, context);
    }
}

double distance(world_point a, world_point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void line_pair_pixels(const point_table& points, const conic_fit& fit,
                      void (*plot)(int16_t px, int16_t py, void* context), void* context)
{
    if (!fit.line_pair)
        return;
    const world_point p = points[fit.line_points[0]];
    const world_point q = points[fit.line_points[1]];
    const world_point r = points[fit.line_points[2]];
    // The two of the three farthest apart carry the line best.
    if (distance(p, q) >= distance(p, r) && distance(p, q) >= distance(q, r))
        whole_line_pixels(p, q, plot, context);
    else if (distance(p, r) >= distance(q, r))
        whole_line_pixels(p, r, plot, context);
    else
        whole_line_pixels(q, r, plot, context);
    // When these two points coincide, clip_line returns false and this line is not drawn.
    whole_line_pixels(points[fit.line_points[3]], points[fit.line_points[4]], plot, context);
}
