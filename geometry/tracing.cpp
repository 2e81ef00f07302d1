#include "geometry/tracing.h"

#include <algorithm>
#include <cmath>

#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_threads.h"
#include "geometry/sweep_vector.h"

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

void sweep_sincos(double radians, double* c, double* s)
{
    *c = std::cos(radians);
    *s = std::sin(radians);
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
    const double next = next_angle_of(t, angle_step);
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
            double c, s;
            sweep_sincos(radians_of(t), &c, &s);
            world_point X;
            if (construct_point(points, F, c, s, &X))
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

// screen_map's truncation of v toward zero, without changing the x87
// rounding mode: v rounded to a double truncates the same way (the integers
// are doubles, so the rounding cannot pass one) unless it landed on an
// integer k, where v itself lies just below or above it.
int16_t to_pixel(extended v, int16_t* out)
{
    const double d = rounded(v);
    if (!(d >= -32769.0 && d <= 32768.0))
        return 0;
    int k = static_cast<int>(d);
    if (d == k && v != wide(d)) {
        if (v < wide(d) && k > 0)
            --k;
        else if (v > wide(d) && k < 0)
            ++k;
    }
    if (k < -32768 || k > 32767)
        return 0;
    *out = static_cast<int16_t>(k);
    return 1;
}

}  // namespace

int16_t sweep_pixel(world_point X, int16_t* px, int16_t* py)
{
    int16_t cx = 0, cy = 0;
    if (!to_pixel(wide(X.x) * pixels_per_unit + origin_column, &cx) ||
        !to_pixel(origin_row - wide(X.y) * pixels_per_unit, &cy))
        return 0;
    *px = cx;
    *py = cy;
    return 1;
}

namespace {

// Sweeps longer than this run on threads; a block (sweep_threads.h) is a
// few hundred microseconds of sweeping, between two looks at the window.
constexpr int64_t threaded_steps = 1000000;

// The pixel of the exact step at angle t, if it has one.
int16_t exact_step(const point_table& points, world_point F, double t, int16_t* px, int16_t* py)
{
    double c, s;
    sweep_sincos(radians_of(t), &c, &s);
    world_point X;
    return construct_point(points, F, c, s, &X) && sweep_pixel(X, px, py);
}

// Decides the n steps of the block (angles in b->t) and completes the
// undecided ones by the exact path: afterwards every outcome is
// step_plots_pixel or step_plots_nothing.
// Returns the number of undecided steps.
int run_block(const point_table& points, world_point F, int n, sweep_block* b)
{
    const int decided = decide_steps(points, F, b->t, n, b->outcome, b->column, b->row);
    for (int i = 0; i < n; ++i)
        if (b->outcome[i] == step_undecided)
            b->outcome[i] = exact_step(points, F, b->t[i], &b->column[i], &b->row[i])
                                ? step_plots_pixel
                                : step_plots_nothing;
    return n - decided;
}

void visit_block(const sweep_block& b, int n, void (*visit)(int16_t px, int16_t py, void* context),
                 void* context)
{
    for (int i = 0; i < n; ++i)
        if (b.outcome[i] == step_plots_pixel)
            visit(b.column[i], b.row[i], context);
}

angle_plan plan;
sweep_block block;
int64_t undecided_in_last_sweep = 0;

struct sweep_job {
    const point_table* points;
    world_point F;
};

int planned_block(int64_t first, int n, sweep_block* b, const void* job)
{
    const sweep_job& j = *static_cast<const sweep_job*>(job);
    fill_angles(plan, first, n, b->t);
    return run_block(*j.points, j.F, n, b);
}

struct sweep_visit {
    void (*visit)(int16_t px, int16_t py, void* context);
    void* context;
    bool (*keep_responsive)();
};

bool take_block(const sweep_block& b, int n, void* context)
{
    const sweep_visit& v = *static_cast<const sweep_visit*>(context);
    visit_block(b, n, v.visit, v.context);
    return v.keep_responsive == nullptr || !v.keep_responsive();
}

bool look(bool (*keep_responsive)())
{
    return keep_responsive == nullptr || !keep_responsive();
}

}  // namespace

int64_t sweep_conic_pixels(const point_table& points,
                           void (*visit)(int16_t px, int16_t py, void* context), void* context,
                           bool (*keep_responsive)())
{
    world_point F;
    const bool have_pivot = intersect_lines(points[2], points[5], points[1], points[4], &F) != 0;
    plan_angles(angle_step, &plan);
    undecided_in_last_sweep = 0;

    int64_t steps = 0;
    if (have_pivot) {
        const sweep_job job = {&points, F};
        sweep_visit taker = {visit, context, keep_responsive};
        const int threads = plan.steps > threaded_steps ? sweep_threads() : 1;
        steps = sweep_on_threads(plan.steps, threads, planned_block, &job, take_block, &taker,
                                 &undecided_in_last_sweep);
        if (steps < plan.steps)
            return steps;
    } else {
        while (steps < plan.steps) {
            steps += std::min<int64_t>(block_steps, plan.steps - steps);
            if (!look(keep_responsive))
                return steps;
        }
    }
    if (plan.complete)
        return steps;

    // Beyond the plan, one angle after the other.
    double t = plan.rest_angle;
    bool going = true;
    while (going) {
        int n = 0;
        while (n < block_steps && going) {
            block.t[n++] = t;
            going = next_angle(t) && !(t > sweep_end);
        }
        if (have_pivot) {
            undecided_in_last_sweep += run_block(points, F, n, &block);
            visit_block(block, n, visit, context);
        }
        steps += n;
        if (!look(keep_responsive))
            break;
    }
    return steps;
}

int64_t undecided_steps()
{
    return undecided_in_last_sweep;
}
