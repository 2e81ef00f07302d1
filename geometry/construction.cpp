#include "geometry/construction.h"

#include <cmath>

#include "base/extended.h"
#include "geometry/tracing.h"

void construction_at(const point_table& P, double t, construction_step* out)
{
    *out = construction_step{};
    out->has_F = intersect_lines(P[2], P[5], P[1], P[4], &out->F) != 0;
    if (!out->has_F)
        return;
    double c = 0.0;
    double s = 0.0;
    sweep_direction(t, &c, &s);
    // M as the sweep forms it: in extended precision, rounded once.
    out->M.x = rounded(wide(c) * 2.0f + out->F.x);
    out->M.y = rounded(wide(s) * 2.0f + out->F.y);
    out->has_G = intersect_lines(P[1], P[3], out->F, out->M, &out->G) != 0;
    out->has_H = intersect_lines(out->F, out->M, P[3], P[5], &out->H) != 0;
    out->has_X = out->has_G && out->has_H &&
                 intersect_lines(P[2], out->G, P[4], out->H, &out->X) != 0;
}

// Liang-Barsky on the parametric line a + u (b - a), u unbounded.
bool clip_line(world_point a, world_point b, const world_box& box, world_point* from,
               world_point* to)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(dx) && std::isfinite(dy)))
        return false;
    if (dx == 0.0 && dy == 0.0)
        return false;
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    // For each side: the line enters or leaves through it, or runs along it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0.0)
            low = std::fmax(low, u);
        else
            high = std::fmin(high, u);
    }
    if (!(low <= high))
        return false;
    *from = {a.x + low * dx, a.y + low * dy};
    *to = {a.x + high * dx, a.y + high * dy};
    return true;
}
