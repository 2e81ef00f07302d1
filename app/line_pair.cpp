#include "app/line_pair.h"

#include <cmath>

#include "base/screen_map.h"
#include "geometry/construction.h"
#include "screen/plotting.h"

namespace {

// The plot area in world units, a pixel wider on every side.
world_box plot_area_box()
{
    const double unit = static_cast<double>(pixels_per_unit);
    const double column = static_cast<double>(origin_column);
    const double row = static_cast<double>(origin_row);
    return world_box{(-1.0 - column) / unit, (row - (maxy - 24) - 2.0) / unit,
                     (maxx + 2.0 - column) / unit, (row + 1.0) / unit};
}

// The line through a and b, plotted every quarter of a pixel along it.
void draw_whole_line(world_point a, world_point b, int16_t colour)
{
    world_point from, to;
    if (!clip_line(a, b, plot_area_box(), &from, &to))
        return;
    const double length = std::hypot(to.x - from.x, to.y - from.y) * static_cast<double>(pixels_per_unit);
    const int samples = static_cast<int>(length * 4) + 1;
    for (int k = 0; k <= samples; ++k) {
        const double u = static_cast<double>(k) / samples;
        int16_t px, py;
        if (screen_map(from.x + u * (to.x - from.x), from.y + u * (to.y - from.y), &px, &py))
            plot_pixel(px, py, colour);
    }
}

double distance(world_point a, world_point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void draw_line_pair(const point_table& points, const conic_fit& fit, int16_t colour)
{
    if (!fit.line_pair)
        return;
    const world_point p = points[fit.line_points[0]];
    const world_point q = points[fit.line_points[1]];
    const world_point r = points[fit.line_points[2]];
    // The two of the three farthest apart carry the line best.
    if (distance(p, q) >= distance(p, r) && distance(p, q) >= distance(q, r))
        draw_whole_line(p, q, colour);
    else if (distance(p, r) >= distance(q, r))
        draw_whole_line(p, r, colour);
    else
        draw_whole_line(q, r, colour);
    draw_whole_line(points[fit.line_points[3]], points[fit.line_points[4]], colour);
}
