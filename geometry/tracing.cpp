#include "geometry/tracing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/extended.h"
#include "base/screen_map.h"
#include "base/sine_cosine.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_handoff.h"
#include "geometry/sweep_painted.h"
#include "geometry/sweep_pivot.h"
#include "geometry/sweep_replay.h"
#include "geometry/sweep_threads.h"
#include "geometry/sweep_upright.h"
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

namespace {

// The sweep ends after the angle passes 360 degrees (a single-precision constant).
constexpr double sweep_end = static_cast<double>(360.0f);

// The angle of a step in radians: the product is rounded on purpose before
// it is handed to the cosine and the sine.
double radians_of(double t)
{
    return rounded(wide(t) * 0.01745329251994);
}

}  // namespace

// The one place of the sweep's cosine and sine, for every path.
void sweep_direction(double t, double* c, double* s)
{
    own_sincos(radians_of(t), s, c);
}

namespace {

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

// Steps between two looks of the caller at most: a few hundred microseconds
// of sweeping, and a negligible cost per step.
constexpr int64_t steps_between_looks = 4096;

int64_t look_interval(const sweep_watch* watch)
{
    if (watch == nullptr || watch->look == nullptr)
        return steps_between_looks;
    return std::clamp<int64_t>(watch->interval, 1, steps_between_looks);
}

// The caller's look after `steps` steps, the sweep going on at angle t: true
// stops the sweep.
bool stop_here(const sweep_watch* watch, int64_t steps, double t)
{
    return watch != nullptr && watch->look != nullptr && watch->look(steps, t, watch->context);
}

}  // namespace

int64_t sweep_conic(const point_table& points, void (*visit)(world_point x, void* context),
                    void* context, const sweep_watch* watch)
{
    const int64_t every = look_interval(watch);
    // The pivot does not depend on the angle, so it is found once.
    world_point F;
    const bool have_pivot = intersect_lines(points[2], points[5], points[1], points[4], &F) != 0;

    int64_t steps = 0;
    double t = 0.0;
    while (!(t > sweep_end)) {
        ++steps;
        if (have_pivot) {
            double c, s;
            sweep_direction(t, &c, &s);
            world_point X;
            if (construct_point(points, F, c, s, &X))
                visit(X, context);
        }
        if (!next_angle(t))
            break;
        if (steps % every == 0 && stop_here(watch, steps, t))
            break;
    }
    return steps;
}

namespace {

// Sweeps longer than this run on threads; a block (sweep_threads.h) is a
// few hundred microseconds of sweeping.
constexpr int64_t threaded_steps = 1000000;

// No angle: the sweep ended because the angle stopped growing.
constexpr double no_angle = __builtin_nan("");

// The cosines and sines of a sweep of at most kept_steps steps, kept for the
// next sweep of the same step with the same lanes (a pass drawn again, a
// point moved): the same values as computed, so the same decisions.
constexpr int64_t kept_steps = 65536;
double kept_cosines[kept_steps], kept_sines[kept_steps];
uint64_t kept_step_bits = 0;
int kept_lanes = 0;  // 0: nothing kept
int64_t undecided_in_last_sweep = 0;

// The exact path's own cosines and sines, of the steps it computed in a
// sweep of at most kept_steps steps, kept for the sweeps of the same step:
// the angle of step k depends on the step alone (plan_angles), and so does
// sweep_direction of it. A step's values are known where its stamp is the
// present generation; another step, or forget_sweep_directions, starts a
// new one.
double exact_cosines[kept_steps], exact_sines[kept_steps];
uint32_t exact_stamps[kept_steps];
uint32_t exact_generation = 1;
uint64_t exact_step_bits = 0;
// The steps stamped in the present generation: every step of the plan
// where it is the plan's count (all stamps are of steps of the one plan of
// the generation's step).
int64_t exact_stamped = 0;
// Set for a sweep that starts with every step's directions kept.
bool exact_all_kept = false;

void forget_exact_directions()
{
    if (++exact_generation == 0) {
        std::memset(exact_stamps, 0, sizeof exact_stamps);
        exact_generation = 1;
    }
    exact_stamped = 0;
}

// The exact path's cosine and sine of the step at angle t; k: the step's
// number in a sweep whose exact directions are kept, else negative.
void exact_direction(double t, int64_t k, double* c, double* s)
{
    if (k >= 0 && exact_stamps[k] == exact_generation) {
        *c = exact_cosines[k];
        *s = exact_sines[k];
        return;
    }
    sweep_direction(t, c, s);
    if (k >= 0) {
        exact_cosines[k] = *c;
        exact_sines[k] = *s;
        exact_stamps[k] = exact_generation;
        ++exact_stamped;
    }
}

// The pixel of the exact step at angle t, if it has one; k as above.
int16_t exact_step(const point_table& points, world_point F, double t, int64_t k, int16_t* px,
                   int16_t* py)
{
    double c, s;
    exact_direction(t, k, &c, &s);
    world_point X;
    return construct_point(points, F, c, s, &X) && screen_map(X.x, X.y, px, py);
}

// Where the decisions fail slice after slice (X on a pixel edge by rounding
// noise, which only the replay and the exact path settle), trying them on
// every step costs more than it decides: after two slices that decided
// nothing, only the first probe_steps of a slice are tried, and the rest
// where they decide something. Leaving a step to the replay is always
// right, so this changes no pixel. Only in a sweep on one thread (the count
// goes from slice to slice); a skipped part's cosines and sines for the
// decisions are not computed, so such a sweep keeps none of them
// (directions_skipped).
constexpr int decision_slice = 256;
constexpr int probe_steps = 8;
int hopeless_slices = 0;
bool directions_skipped = false;

// The undecided steps replayed at once (sweep_replay.h); fewer in a
// painting sweep, whose near steps after a batch find its pixels painted:
// 4 while the sweep's replayed steps often paint a pixel not yet painted
// (X on either side of a pixel edge, so that the steps after them about
// that edge are soon covered), else 16. Where they seldom do (X keeping to
// one side, or every pixel about it painted) the steps are replayed
// whatever the batch, and small batches cost more.
constexpr int replay_batch = 256;
constexpr int painted_batch = 16, small_painted_batch = 4;
int near_steps_seen = 0;
int64_t painted_replayed = 0, painted_new = 0;  // the sweep's replayed steps, and the new pixels they painted
// The replayed steps of a painting sweep with a crossing the exact path
// computed: where that is most of them (G, H and X on one line of the pixel
// grid with the x87, which computes a crossing for less than the replay),
// the sweep computes the rest of its steps exactly, without the replay.
int64_t replay_settled = 0;

bool replay_pays()
{
    return painted_replayed < 256 || 2 * replay_settled <= painted_replayed;
}

int painting_batch()
{
    return painted_replayed < 256 || 8 * painted_new >= painted_replayed ? small_painted_batch : painted_batch;
}

// The first step from i on that is undecided or near (outcome 2 or more),
// else n: eight outcomes at a time.
int next_open(const int8_t* outcome, int i, int n)
{
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, outcome + i, sizeof eight);
        if ((eight & 0xFEFEFEFEFEFEFEFEu) != 0)
            break;
    }
    while (i < n && (outcome[i] & ~1) == 0)
        ++i;
    return i;
}

int near_steps(const int8_t* outcome, int n)
{
    int near = 0;
    for (int i = 0; i < n; ++i)
        near += outcome[i] >= step_near;
    return near;
}

// A near outcome (its pixels and which coordinates span) known to plot
// nothing new.
struct near_run {
    bool known;
    int8_t outcome;
    int16_t column, row;
    void take(const sweep_block* b, int i)
    {
        known = true, outcome = b->outcome[i], column = b->column[i], row = b->row[i];
    }
    bool holds(const sweep_block* b, int i) const
    {
        return b->outcome[i] == outcome && b->column[i] == column && b->row[i] == row;
    }
    // Steps i to i + 7 all this outcome, compared eight at a time.
    bool holds_eight(const sweep_block* b, int i) const
    {
        uint64_t o, c0, c1, r0, r1;
        std::memcpy(&o, b->outcome + i, 8);
        std::memcpy(&c0, b->column + i, 8), std::memcpy(&c1, b->column + i + 4, 8);
        std::memcpy(&r0, b->row + i, 8), std::memcpy(&r1, b->row + i + 4, 8);
        const uint64_t os = 0x0101010101010101u * static_cast<uint8_t>(outcome);
        const uint64_t cs = 0x0001000100010001u * static_cast<uint16_t>(column);
        const uint64_t rs = 0x0001000100010001u * static_cast<uint16_t>(row);
        return ((o ^ os) | (c0 ^ cs) | (c1 ^ cs) | (r0 ^ rs) | (r1 ^ rs)) == 0;
    }
};

// Decides the n steps of the block (angles in b->t) and completes the
// undecided ones by the replay (where replay) and the exact path:
// afterwards every outcome is step_plots_pixel or step_plots_nothing. Returns the number of steps
// the replay or the exact path computed. first: the number of the block's first step in a sweep on one
// thread whose exact directions are kept, else negative.
int run_block(const point_table& points, world_point F, const sweep_shape& shape, const pivot_shape& pivot,
              const upright_shape& upright, bool replay, const step_directions* directions, int n, sweep_block* b,
              int64_t first = -1)
{
    int decided = 0;  // the steps decided (not near)
    int near = 0;
    if (pivot.active || upright.active) {
        // From the exact path's own cosines and sines; the decisions' are
        // not computed, so such a sweep keeps none of them.
        directions_skipped = directions_skipped || (directions != nullptr && !directions->known);
        for (int i = 0; i < n; i += decision_slice) {
            const int m = std::min(decision_slice, n - i);
            double c[decision_slice], s[decision_slice];
            const double *cosines = c, *sines = s;
            bool kept = first >= 0;
            for (int j = 0; j < m && kept && !exact_all_kept; ++j)
                kept = exact_stamps[first + i + j] == exact_generation;
            if (kept) {
                cosines = exact_cosines + first + i;
                sines = exact_sines + first + i;
            } else {
                for (int j = 0; j < m; ++j)
                    exact_direction(b->t[i + j], first < 0 ? -1 : first + i + j, &c[j], &s[j]);
            }
            decided += upright.active ? decide_upright_steps(F, upright, cosines, sines, m, b->outcome + i,
                                                             b->column + i, b->row + i)
                                      : decide_pivot_steps(points, F, pivot, cosines, sines, m, b->outcome + i,
                                                           b->column + i, b->row + i);
        }
    } else if (first < 0) {
        decided = decide_steps(points, F, b->t, n, b->outcome, b->column, b->row, &shape, directions);
    } else {
        for (int i = 0; i < n; i += decision_slice) {
            const int m = std::min(decision_slice, n - i);
            const auto decide = [&](int from, int count) {
                step_directions part;
                if (directions != nullptr)
                    part = {directions->cosines + from, directions->sines + from, directions->known};
                const int decided_here = decide_steps(points, F, b->t + from, count, b->outcome + from,
                                                      b->column + from, b->row + from, &shape,
                                                      directions != nullptr ? &part : nullptr);
                const int near_here = decided_here < count ? near_steps(b->outcome + from, count) : 0;
                near += near_here;
                return decided_here + near_here;
            };
            // After two slices that decided nothing, a slice's first steps
            // are tried alone, and the rest only where they decide one (or
            // find near steps).
            const int probe = hopeless_slices >= 2 ? std::min(m, probe_steps) : m;
            int here = decide(i, probe);
            if (here == 0 && probe < m) {
                std::memset(b->outcome + i + probe, step_undecided, static_cast<size_t>(m - probe));
                directions_skipped = directions_skipped || (directions != nullptr && !directions->known);
            } else if (probe < m) {
                here += decide(i + probe, m - probe);
            }
            hopeless_slices = here == 0 ? hopeless_slices + 1 : 0;
            decided += here;
        }
        decided -= near;
    }
    if (decided == n && !painted_kept())
        return 0;
    // A block none of whose steps was decided, its directions all kept:
    // replayed in place.
    if (replay && decided == 0 && near == 0 && first >= 0 && exact_all_kept && !painted_kept()) {
        replay_steps(points, F, exact_cosines + first, exact_sines + first, n, b->outcome, b->column, b->row);
        return n;
    }
    // Painted pixels are kept from the block holding the sweep's
    // near_steps_to_keep'th near step on (sweep_painted.h).
    if (shape.report_near && !painted_kept()) {
        near_steps_seen += near_steps(b->outcome, n);
        if (near_steps_seen >= near_steps_to_keep)
            start_painted();
    }
    // The undecided and near steps in order. While painted pixels are kept,
    // each step's pixel is marked in order, and a near step whose pixels
    // are all painted by the steps before it plots nothing new. The rest
    // are replayed a batch at a time where the replay holds (a step it
    // leaves uncertain costs it about what the exact path costs), else
    // computed exactly.
    const bool painting = painted_kept();
    const int limit = painting ? painting_batch() : replay_batch;
    if (painting)
        replay = replay && replay_pays();
    int index[replay_batch];
    double c[replay_batch], s[replay_batch];
    int8_t outcome[replay_batch];
    int16_t column[replay_batch], row[replay_batch];
    int batch = 0;
    int computed = 0;
    const auto flush = [&] {
        const int settled = replay_steps(points, F, c, s, batch, outcome, column, row);
        replay_settled += painting ? settled : 0;
        for (int k = 0; k < batch; ++k) {
            b->outcome[index[k]] = outcome[k];
            b->column[index[k]] = column[k];
            b->row[index[k]] = row[k];
            if (painting && outcome[k] == step_plots_pixel) {
                painted_new += !pixel_painted(column[k], row[k]);
                mark_painted(column[k], row[k]);
            }
        }
        painted_replayed += painting ? batch : 0;
        batch = 0;
    };
    // The last near outcome found all painted: pixels stay painted, so the
    // same outcome again (a run of them, X lingering about one pixel
    // corner) plots nothing new either.
    near_run run = {};
    // The next step to look at: each one while painting (each pixel is
    // marked), else the next undecided or near one.
    const auto after = [&](int i) { return painting ? i + 1 : next_open(b->outcome, i + 1, n); };
    for (int i = after(-1); i < n;) {
        const int8_t o = b->outcome[i];
        if (o == step_plots_nothing || o == step_plots_pixel) {
            if (o == step_plots_pixel && painting)
                mark_painted(b->column[i], b->row[i]);
            i = after(i);
            continue;
        }
        if (o >= step_near && painting) {
            if (run.known && i + 8 <= n && run.holds_eight(b, i)) {
                std::memset(b->outcome + i, step_plots_nothing, 8);
                i += 8;
                continue;
            }
            if ((run.known && run.holds(b, i)) || near_painted(o, b->column[i], b->row[i])) {
                run.take(b, i);
                b->outcome[i] = step_plots_nothing;
                ++i;
                continue;
            }
        }
        b->outcome[i] = step_undecided;
        ++computed;
        if (!replay) {
            b->outcome[i] = exact_step(points, F, b->t[i], first < 0 ? -1 : first + i, &b->column[i], &b->row[i])
                                ? step_plots_pixel
                                : step_plots_nothing;
            if (painting && b->outcome[i] == step_plots_pixel)
                mark_painted(b->column[i], b->row[i]);
            i = after(i);
            continue;
        }
        index[batch] = i;
        exact_direction(b->t[i], first < 0 ? -1 : first + i, &c[batch], &s[batch]);
        if (++batch >= limit)
            flush();
        i = after(i);
    }
    if (batch > 0)
        flush();
    return computed;
}

angle_plan plan;
sweep_block block;


// The angle of step k of the plan (k <= plan.steps).
double planned_angle(int64_t k)
{
    if (k < plan.steps) {
        double t;
        fill_angles(plan, k, 1, &t);
        return t;
    }
    return plan.complete ? plan.after_last : plan.rest_angle;
}

// Whether the turning line through F can be formed at some step. Where both
// of F's coordinates are at least 2^56 in magnitude (and finite), 2 |cos|
// and 2 |sin|, at most 2, are below a quarter of their unit in the last
// place (16 or more): the sum with F's coordinate, rounded to extended
// (within 2^-7) and then to a double, is that coordinate again. So M = F at
// every step, the first intersection's den is (y3 - y1) 0 - 0 (x3 - x1) = 0
// exactly for finite P1 and P3, and no step finds a point: the pass plots
// nothing, known once instead of at every step.
bool turning_line_formed(const point_table& P, world_point F)
{
    const bool finite = std::isfinite(F.x) && std::isfinite(F.y) && std::isfinite(P[1].x) &&
                        std::isfinite(P[1].y) && std::isfinite(P[3].x) && std::isfinite(P[3].y);
    return !(finite && std::fabs(F.x) >= 0x1p56 && std::fabs(F.y) >= 0x1p56);
}

struct sweep_job {
    const point_table* points;
    world_point F;
    sweep_shape shape;
    pivot_shape pivot;
    upright_shape upright;
    bool replay;  // the undecided steps are replayed (replay_holds)
    bool keep_directions;  // the sweep is short enough to keep its cosines and sines
    bool directions_known;  // and they are kept from the sweep before
    bool can_plot;  // a pivot, and a turning line through it (turning_line_formed)
    bool threaded;  // blocks computed on other threads list their visits (list_visits)
};

int decided_block(int64_t first, int n, sweep_block* b, const sweep_job& j)
{
    if (!j.can_plot) {
        for (int i = 0; i < n; ++i)
            b->outcome[i] = step_plots_nothing;
        return 0;
    }
    if (!j.keep_directions)
        return run_block(*j.points, j.F, j.shape, j.pivot, j.upright, j.replay, nullptr, n, b);
    const step_directions here = {kept_cosines + first, kept_sines + first, j.directions_known};
    return run_block(*j.points, j.F, j.shape, j.pivot, j.upright, j.replay, &here, n, b, first);
}

int planned_block(int64_t first, int n, sweep_block* b, const void* job)
{
    fill_angles(plan, first, n, b->t);
    b->next_angle = planned_angle(first + n);
    const sweep_job& j = *static_cast<const sweep_job*>(job);
    const int undecided = decided_block(first, n, b, j);
    if (j.threaded)
        list_visits(b, n);
    else
        b->visits = not_listed;
    return undecided;
}

struct sweep_visit {
    void (*visit)(int16_t px, int16_t py, void* context);
    void* context;
    const sweep_watch* watch;
    int64_t every;
    bool have_last;  // a pixel was handed on, the last one at last_x, last_y
    int16_t last_x, last_y;
};

// Hands the block's pixels on in order, with the looks between them: those
// it lists, else those fresh_steps selects. A pixel equal to the one just handed on is not handed on again: plotting it
// twice in a row draws nothing new.
bool take_block(const sweep_block& b, int n, int64_t first, void* context, int* taken)
{
    sweep_visit& v = *static_cast<sweep_visit*>(context);
    int16_t fresh[block_steps];
    int listed = 0;
    int i = 0;
    while (i < n) {
        // Up to the next look, after the step whose count is a multiple of every.
        const int64_t next_look = (first + i) / v.every * v.every + v.every;
        const int end = static_cast<int>(std::min<int64_t>(n, next_look - first));
        if (b.visits == not_listed) {
            const int count = fresh_steps(b, i, end, v.have_last, v.last_x, v.last_y, fresh);
            for (int k = 0; k < count; ++k) {
                v.have_last = true;
                v.last_x = b.column[fresh[k]];
                v.last_y = b.row[fresh[k]];
                v.visit(v.last_x, v.last_y, v.context);
            }
        } else {
            for (; listed < b.visits && b.visit_step[listed] < end; ++listed) {
                const int k = b.visit_step[listed];
                if (v.have_last && b.column[k] == v.last_x && b.row[k] == v.last_y)
                    continue;
                v.have_last = true;
                v.last_x = b.column[k];
                v.last_y = b.row[k];
                v.visit(v.last_x, v.last_y, v.context);
            }
        }
        i = end;
        if (first + i == next_look) {
            const double next = i < n ? b.t[i] : b.next_angle;
            if (next == next && stop_here(v.watch, next_look, next)) {
                *taken = i;
                return false;
            }
        }
    }
    *taken = n;
    return true;
}

}  // namespace

int64_t sweep_conic_pixels(const point_table& points,
                           void (*visit)(int16_t px, int16_t py, void* context), void* context,
                           const sweep_watch* watch, bool painting)
{
    sweep_job job;
    job.points = &points;
    job.can_plot = intersect_lines(points[2], points[5], points[1], points[4], &job.F) != 0 &&
                     turning_line_formed(points, job.F);
    if (job.can_plot) {
        find_sweep_shape(points, job.F, &job.shape);
        job.can_plot = !job.shape.no_point;
        job.pivot = {};
        job.upright = {};
        if (!job.shape.fixed_row && !job.shape.fixed_column) {
            find_pivot_shape(points, job.F, &job.pivot);
            if (!job.pivot.active)
                find_upright_shape(points, job.F, &job.upright);
        }
    } else {
        job.pivot = {};
        job.upright = {};
    }
    job.replay = job.can_plot && replay_holds(points, job.F);
    plan_angles(angle_step, &plan);
    undecided_in_last_sweep = 0;
    sweep_visit taker = {visit, context, watch, look_interval(watch), false, 0, 0};

    const int threads = job.can_plot && plan.steps > threaded_steps ? sweep_threads() : 1;
    uint64_t step_bits;
    std::memcpy(&step_bits, &angle_step, sizeof step_bits);
    job.threaded = threads > 1;
    // Near steps on one thread only: the pixels painted before a step are
    // those of the steps before it, in order.
    job.shape.report_near = painting && !job.threaded && job.can_plot;
    stop_painted();
    near_steps_seen = 0;
    painted_replayed = painted_new = replay_settled = 0;
    job.keep_directions = threads == 1 && plan.steps <= kept_steps;
    job.directions_known = job.keep_directions && kept_lanes == decision_lanes() && kept_step_bits == step_bits;
    kept_lanes = 0;
    if (job.keep_directions && exact_step_bits != step_bits) {
        forget_exact_directions();
        exact_step_bits = step_bits;
    }
    exact_all_kept = job.keep_directions && exact_stamped == plan.steps;
    hopeless_slices = 0;
    directions_skipped = false;
    bool stopped = false;
    int64_t steps = sweep_on_threads(plan.steps, threads, planned_block, &job, take_block, &taker,
                                     &undecided_in_last_sweep, &stopped);
    // Kept only where every block of the plan was decided (not stopped, a
    // pivot and its turning line) and no decisions were skipped, unless
    // they were read from the sweep before.
    if (job.keep_directions && job.can_plot && !stopped && !(directions_skipped && !job.directions_known)) {
        kept_lanes = decision_lanes();
        kept_step_bits = step_bits;
    }
    if (stopped || plan.complete)
        return steps;

    // Beyond the plan, one angle after the other.
    double t = plan.rest_angle;
    for (bool going = true; going;) {
        int n = 0;
        while (n < block_steps && going) {
            block.t[n++] = t;
            if (!next_angle(t)) {
                t = no_angle;
                going = false;
            } else {
                going = !(t > sweep_end);
            }
        }
        block.next_angle = t;
        if (job.can_plot) {
            undecided_in_last_sweep +=
                run_block(points, job.F, job.shape, job.pivot, job.upright, job.replay, nullptr, n, &block);
        } else {
            for (int i = 0; i < n; ++i)
                block.outcome[i] = step_plots_nothing;
        }
        block.visits = not_listed;
        int taken = 0;
        const bool go_on = take_block(block, n, steps, &taker, &taken);
        steps += taken;
        if (!go_on)
            break;
    }
    return steps;
}

int64_t undecided_steps()
{
    return undecided_in_last_sweep;
}

void forget_sweep_directions()
{
    kept_lanes = 0;
    forget_exact_directions();
}
