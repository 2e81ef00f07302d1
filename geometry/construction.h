// The construction of one step of the sweep, for showing it: the pivot, the
// turning line and the intersections that give the point of the conic.
#pragma once

#include "base/program_values.h"

// The points of the step at angle t (degrees), found as the sweep finds
// them. A point that the step does not have (parallel lines) is marked
// missing, and so is every point built from it.
struct construction_step {
    bool has_F, has_G, has_H, has_X;
    world_point F;  // the pivot: P2P5 meets P1P4
    world_point M;  // the turning line's second point, 2 units from F
    world_point G;  // the turning line meets P1P3
    world_point H;  // the turning line meets P3P5
    world_point X;  // P2G meets P4H: the point of the conic
};

void construction_at(const point_table& points, double t, construction_step* out);

// An axis-aligned rectangle of the world plane.
struct world_box {
    double left, bottom, right, top;
};

// The piece of the whole line through a and b that lies in the box: true
// with its ends in *from and *to, false when the line misses the box or a
// and b coincide.
bool clip_line(world_point a, world_point b, const world_box& box, world_point* from,
               world_point* to);
