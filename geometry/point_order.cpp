/*
 * Picks an order of the five points whose pivot the sweep can turn a line about. The given order
 * is tested first; otherwise the permutations are walked, each applied to a scratch table and its
 * pivot tested. The walk ends at the first pivot near the centroid, else the closest is kept.
 */
#include "geometry/point_order.h"

#include <cmath>

#include "base/extended.h"
#include "geometry/tracing.h"

namespace {

// How far from the centroid, in diameters, a pivot still counts as near.
constexpr double near_pivot = 8.0;

// The pivot, if usable.
bool usable_pivot(const point_table& points, world_point* F)
{
    if (intersect_lines(points[2], points[5], points[1], points[4], F) == 0)
        return false;
    // Doubles are 4 apart from 2^54 on, so 2^54 + 2 rounds back to 2^54 and the pivot fails; 2^53
    // + 2 is still distinct.
    return rounded(wide(F->x) + 2.0) != F->x && rounded(wide(F->y) + 2.0) != F->y;
}

// The next permutation of order[1..5] in lexicographic order; false after the last.
bool next_order(point_order& order)
{
    // Finds the last place whose value can grow; the tail after it is descending. From 1 2 3 5 4,
    // i is 3, the swap gives 1 2 4 5 3, and reversing the tail 1 2 4 3 5.
    int i = 4;
    while (i >= 1 && order[i] > order[i + 1])
        --i;
    if (i < 1)
        return false;
    int j = 5;
    while (order[j] < order[i])
        --j;
    int8_t held = order[i];
    order[i] = order[j];
    order[j] = held;
    for (int a = i + 1, b = 5; a < b; ++a, --b) {
        held = order[a];
        order[a] = order[b];
        order[b] = held;
    }
    return true;
}

void identity(point_order& order)
{
    for (int i = 0; i <= 5; ++i)
        order[i] = static_cast<int8_t>(i);
}

}  // namespace

bool pivot_usable(const point_table& points)
{
    world_point F;
    return usable_pivot(points, &F);
}

void choose_order(const point_table& points, point_order& order)
{
    identity(order);
    if (pivot_usable(points))
        return;

    double cx = 0, cy = 0, diameter = 0;
    for (int i = 1; i <= 5; ++i) {
        cx += points[i].x / 5;
        cy += points[i].y / 5;
        for (int j = i + 1; j <= 5; ++j)
            diameter = std::fmax(diameter, std::hypot(points[i].x - points[j].x, points[i].y - points[j].y));
    }
    point_order candidate;
    identity(candidate);
    double nearest = HUGE_VAL;
    bool found = false;
    while (next_order(candidate)) {
        point_table moved;
        reorder(points, candidate, moved);
        world_point F;
        if (!usable_pivot(moved, &F))
            continue;
        const double distance = std::hypot(F.x - cx, F.y - cy);
        if (distance <= near_pivot * diameter) {
            for (int i = 0; i <= 5; ++i)
                order[i] = candidate[i];
            return;
        }
        // found lets the first usable pivot in even at an infinite distance; on a tie the earlier
        // order stays.
        if (!found || distance < nearest) {
            found = true;
            nearest = distance;
            for (int i = 0; i <= 5; ++i)
                order[i] = candidate[i];
        }
    }
}

// out must not be points itself, since places are overwritten while others are still to be read.
void reorder(const point_table& points, const point_order& order, point_table& out)
{
    out[0] = points[0];
    for (int i = 1; i <= 5; ++i)
        out[i] = points[order[i]];
}
