#include "geometry/tracing.h"

#include <cmath>

#include "geometry/extended.h"
#include "screen/plotting.h"

int16_t intersect_lines(world_point a1, world_point a2, world_point b1, world_point b2,
                        world_point* out)
{
    const extended x1 = a1.x, y1 = a1.y, x2 = a2.x, y2 = a2.y;
    const extended x3 = b1.x, y3 = b1.y, x4 = b2.x, y4 = b2.y;

    out->x = 0.0;
    out->y = 0.0;
    const double den = rounded((y2 - y1) * (x4 - x3) - (y4 - y3) * (x2 - x1));
    if (std::fabs(den) < 1e-8)
        return 0;
    if (std::sqrt(rounded((x2 - x1) * (x2 - x1) + (x4 - x3) * (x4 - x3))) < 1e-8)
        return 0;
    out->x = rounded(((y3 - y1) * (x4 - x3) * (x2 - x1) - (x2 - x1) * x3 * (y4 - y3) +
                      (x4 - x3) * x1 * (y2 - y1)) /
                     den);
    // y from line a unless it is (nearly) vertical, then from line b.
    if (std::fabs(rounded(x2 - x1)) >= 1e-8)
        out->y = rounded((y2 - y1) / (x2 - x1) * (out->x - x1) + y1);
    else if (std::fabs(rounded(x4 - x3)) >= 1e-8)
        out->y = rounded((y4 - y3) / (x4 - x3) * (out->x - x3) + y3);
    return 1;
}

int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context)
{
    const world_point& P1 = points[1];
    const world_point& P2 = points[2];
    const world_point& P3 = points[3];
    const world_point& P4 = points[4];
    const world_point& P5 = points[5];

    // The pivot does not depend on the angle, so it is found once.
    world_point F;
    const bool have_pivot = intersect_lines(P2, P5, P1, P4, &F) != 0;

    int64_t steps = 0;
    double t = 0.0;
    while (!(t > 360.0f)) {
        ++steps;
        if (have_pivot) {
            // The product is rounded on purpose before the cosine and sine.
            const double radians = rounded(wide(t) * 0.01745329251994);
            world_point M;
            M.x = rounded(wide(std::cos(radians)) * 2.0f + F.x);
            M.y = rounded(wide(std::sin(radians)) * 2.0f + F.y);
            world_point G, H, X;
            if (intersect_lines(P1, P3, F, M, &G) && intersect_lines(F, M, P3, P5, &H) &&
                intersect_lines(P2, G, P4, H, &X))
                visit(X, context);
        }
        const double next = rounded(wide(angle_step) + t);
        if (!(next > t))
            break;
        t = next;
    }
    return steps;
}

namespace {

void plot_curve_point(world_point x, void*)
{
    plot_point(x.x, x.y, curve_colour);
}

}  // namespace

void trace_conic(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
    sweep_conic(points, plot_curve_point, nullptr);
}
