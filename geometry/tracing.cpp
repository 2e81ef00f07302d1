#include "geometry/tracing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/extended.h"
#include "geometry/sweep_vector.h"
#include "base/screen_map.h"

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

namespace {

// The sweep ends after the angle passes 360 degrees (a single-precision constant).
constexpr double sweep_end = 360.0f;

// The angle of a step in radians: the product is rounded on purpose before
// it is handed to the cosine and the sine.
double radians_of(double t)
{
    return rounded(wide(t) * 0.01745329251994);
}

// Moves t on by angle_step; false when that no longer makes it grow, which
// ends the sweep.
bool next_angle(double& t)
{
    const double next = rounded(wide(angle_step) + t);
    if (!(next > t))
        return false;
    t = next;
    return true;
}

// One step of the construction, for the direction with cosine c and sine s
// about the pivot F: 1 and the point in *X when the step finds one.
int16_t construct_point(const point_table& P, world_point F, double c, double s,
                        world_point* X)
{
    world_point M;
    M.x = rounded(wide(c) * 2.0f + F.x);
    M.y = rounded(wide(s) * 2.0f + F.y);
    world_point G, H;
    return intersect_lines(P[1], P[3], F, M, &G) && intersect_lines(F, M, P[3], P[5], &H) &&
           intersect_lines(P[2], G, P[4], H, X);
}

// Steps between two looks at the window: a few hundred microseconds of
// sweeping at most, and a negligible cost per step.
constexpr int64_t steps_between_looks = 4096;

}  // namespace

int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context, bool (*keep_responsive)())
{
    // The pivot does not depend on the angle, so it is found once.
    world_point F;
    const bool have_pivot = intersect_lines(points[2], points[5], points[1], points[4], &F) != 0;

    int64_t steps = 0;
    double t = 0.0;
    while (!(t > sweep_end)) {
        ++steps;
        if (have_pivot) {
            const double radians = radians_of(t);
            world_point X;
            if (construct_point(points, F, std::cos(radians), std::sin(radians), &X))
                visit(X, context);
        }
        if (!next_angle(t))
            break;
        if (steps % steps_between_looks == 0 && keep_responsive != nullptr && keep_responsive())
            break;
    }
    return steps;
}

namespace {

// The cosines and sines of the sweep's angles, kept for the session: the
// step does not change within a run, so only the first pass calls the
// library. The entries are exactly what sweep_conic computes at each step.
// Longer sweeps compute the angles beyond the table as they go.
constexpr int64_t angle_table_size = 1 << 17;

struct angle_table {
    double step;         // the angle_step the table was made for
    int64_t count;       // entries filled; 0 before the first pass
    bool complete;       // the sweep has exactly count steps
    double next_angle;   // otherwise the angle of the step after the last entry
    double cos_of[angle_table_size];
    double sin_of[angle_table_size];
};

angle_table angles;

void prepare_angles()
{
    if (angles.count > 0 && std::memcmp(&angles.step, &angle_step, sizeof angle_step) == 0)
        return;
    angles.step = angle_step;
    angles.count = 0;
    angles.complete = true;
    double t = 0.0;
    while (!(t > sweep_end)) {
        if (angles.count == angle_table_size) {
            angles.complete = false;
            angles.next_angle = t;
            return;
        }
        const double radians = radians_of(t);
        angles.cos_of[angles.count] = std::cos(radians);
        angles.sin_of[angles.count] = std::sin(radians);
        ++angles.count;
        if (!next_angle(t))
            return;
    }
}

bool vector_steps_allowed = true;

// The exact path of the pixel sweep: the point through screen_map.
void visit_point(world_point X, void (*visit)(int16_t px, int16_t py, void* context),
                 void* context)
{
    int16_t px = 0;
    int16_t py = 0;
    if (screen_map(X.x, X.y, &px, &py))
        visit(px, py, context);
}

}  // namespace

void forget_angles()
{
    angles.count = 0;
}

void allow_vector_steps(bool allowed)
{
    vector_steps_allowed = allowed;
}

int64_t sweep_conic_pixels(const point_table& points,
                           void (*visit)(int16_t px, int16_t py, void* context), void* context,
                           bool (*keep_responsive)())
{
    prepare_angles();
    world_point F;
    const bool have_pivot = intersect_lines(points[2], points[5], points[1], points[4], &F) != 0;
    const bool vector = vector_steps_allowed && vector_steps_available();

    static int8_t outcome[steps_between_looks];
    static int16_t column[steps_between_looks];
    static int16_t row[steps_between_looks];
    int64_t steps = 0;
    while (steps < angles.count) {
        const int n = static_cast<int>(std::min(steps_between_looks, angles.count - steps));
        const double* cos_of = angles.cos_of + steps;
        const double* sin_of = angles.sin_of + steps;
        if (have_pivot) {
            const int decided = vector ? n - n % 4 : 0;
            if (decided > 0)
                decide_steps(points, F, cos_of, sin_of, decided, outcome, column, row);
            for (int i = 0; i < n; ++i) {
                if (i < decided && outcome[i] != step_undecided) {
                    if (outcome[i] == step_plots_pixel)
                        visit(column[i], row[i], context);
                    continue;
                }
                world_point X;
                if (construct_point(points, F, cos_of[i], sin_of[i], &X))
                    visit_point(X, visit, context);
            }
        }
        steps += n;
        if (steps % steps_between_looks == 0 && keep_responsive != nullptr && keep_responsive())
            return steps;
    }
    if (angles.complete)
        return steps;

    double t = angles.next_angle;
    do {
        ++steps;
        if (have_pivot) {
            const double radians = radians_of(t);
            world_point X;
            if (construct_point(points, F, std::cos(radians), std::sin(radians), &X))
                visit_point(X, visit, context);
        }
        if (!next_angle(t))
            break;
        if (steps % steps_between_looks == 0 && keep_responsive != nullptr && keep_responsive())
            break;
    } while (!(t > sweep_end));
    return steps;
}
