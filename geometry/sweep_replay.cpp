#include "geometry/sweep_replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_pivot_scalar_lane.h"
#include "geometry/sweep_replay_decide.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"

bool replay_follows = !std::is_same_v<extended, long double>;

namespace {

typedef pivot_scalar_lane scalar;
typedef replay_dd<scalar> dd;

dd sum(dd a, dd b)
{
    double s, e;
    pivot_two_sum<scalar>(a.h, b.h, &s, &e);
    return replay_normal<scalar>({s, e + (a.l + b.l)});
}

dd negated(dd a)
{
    return {-a.h, -a.l};
}

// u v = w z, exactly.
bool same_product(double u, double v, double w, double z)
{
    double e1, e2;
    const double p1 = scalar::exact_product(u, v, &e1), p2 = scalar::exact_product(w, z, &e2);
    return p1 == p2 && e1 == e2;
}

// Whether num64 is a zero for every turning line where dx f1 and dx f2
// have at most 64 bits (item 5b of the lemma), the fixed line's extents
// ea, eb doubles: a pivot at x = 0 on the fixed line.
bool zero_num(world_point a, dd ea, dd eb, world_point F, bool turning_first, double* f1, double* f2)
{
    if (F.x != 0)
        return false;
    if (!turning_first) {
        // G: E a = -x1 b, E = F.y - P1.y a double.
        const dd E = replay_difference<scalar>(F.y, a.y);
        *f1 = E.h, *f2 = a.x;
        return E.l == 0 && same_product(E.h, ea.h, -a.x, eb.h);
    }
    // H: E C = x3 D with E C of at most 64 bits, E = P3.y - F.y a double.
    const dd E = replay_difference<scalar>(a.y, F.y);
    double e;
    const double p = scalar::exact_product(E.h, ea.h, &e);
    *f1 = a.x, *f2 = 1.0;
    return E.l == 0 && same_product(E.h, ea.h, a.x, eb.h) && in_64_bits<scalar>(p, e);
}

// The fixed line from a = (x1, y1) to b, crossed by the turning line
// through F: line a of intersect_lines for G (P1P3; the turning line is
// line b, from F), line b for H (P3P5; the turning line is line a).
replay_line fixed_line(world_point a, world_point b, world_point F, bool turning_first)
{
    replay_line k = {};
    const dd ea = replay_difference<scalar>(b.x, a.x), eb = replay_difference<scalar>(b.y, a.y);
    k.ah = ea.h, k.al = ea.l, k.bh = eb.h, k.bl = eb.l;
    k.doubles = ea.l == 0 && eb.l == 0;
    k.turning_first = turning_first;
    dd nx, ny;
    if (!turning_first) {
        // G: a1 = P1, b1 = F; E = F.y - P1.y. num = dx (E a + x1 b) - dy (a x3).
        k.x1 = a.x, k.y1 = a.y, k.x3 = F.x, k.y3 = F.y;
        const dd E = replay_difference<scalar>(F.y, a.y);
        k.eh = E.h, k.el = E.l;
        const dd t1 = replay_product<scalar>(E, ea), t3 = replay_scaled<scalar>(eb, a.x);
        const dd t2 = replay_scaled<scalar>(ea, F.x);
        nx = sum(t1, t3);
        ny = negated(t2);
        k.sx = std::fabs(t1.h) + std::fabs(t3.h);
        k.sy = std::fabs(t2.h);
    } else {
        // H: a1 = F, b1 = P3; E = P3.y - F.y. num = dx (E a - x3 b) + dy (a x1).
        k.x1 = F.x, k.y1 = F.y, k.x3 = a.x, k.y3 = a.y;
        const dd E = replay_difference<scalar>(a.y, F.y);
        k.eh = E.h, k.el = E.l;
        const dd t1 = replay_product<scalar>(E, ea), t2 = replay_scaled<scalar>(eb, a.x);
        const dd t3 = replay_scaled<scalar>(ea, F.x);
        nx = sum(t1, negated(t2));
        ny = t3;
        k.sx = std::fabs(t1.h) + std::fabs(t2.h);
        k.sy = std::fabs(t3.h);
    }
    // Where zero_num holds, nx and ny come out exact zeros (the products
    // exact, the sums of opposite values).
    k.zero_num = k.doubles && zero_num(a, ea, eb, F, turning_first, &k.f1, &k.f2);
    nx = replay_normal<scalar>(nx);
    ny = replay_normal<scalar>(ny);
    k.nxh = nx.h, k.nxl = nx.l, k.nyh = ny.h, k.nyl = ny.l;
    return k;
}

constexpr int slice = 256;

void turnings(const replay_line& g, const replay_line& h, world_point F, const double* c, const double* s, int n,
              double* mx, double* my, double* gx, double* gy, double* gs, double* hx, double* hy, double* hs,
              bool follow)
{
    int done = 0;
    const int lanes = decision_lanes();
#if defined(__x86_64__)
    if (lanes == 4) {
        done = n - n % 4;
        replay_turnings_vector(g, h, F, c, s, done, mx, my, gx, gy, gs, hx, hy, hs, follow);
    }
#endif
    if (lanes == 2) {
        done = n - n % 2;
        replay_turnings_pair(g, h, F, c, s, done, mx, my, gx, gy, gs, hx, hy, hs, follow);
    }
    (follow ? replay_turnings<scalar, true> : replay_turnings<scalar, false>)(
        g, h, F, c + done, s + done, n - done, mx + done, my + done, gx + done, gy + done, gs + done, hx + done,
        hy + done, hs + done);
}

void points_of(const point_table& P, const double* gx, const double* gy, const double* gs, const double* hx,
               const double* hy, const double* hs, int n, int8_t* outcome, int16_t* column, int16_t* row,
               bool follow)
{
    int done = 0;
    const int lanes = decision_lanes();
#if defined(__x86_64__)
    if (lanes == 4) {
        done = n - n % 4;
        replay_points_vector(P, gx, gy, gs, hx, hy, hs, done, outcome, column, row, follow);
    }
#endif
    if (lanes == 2) {
        done = n - n % 2;
        replay_points_pair(P, gx, gy, gs, hx, hy, hs, done, outcome, column, row, follow);
    }
    (follow ? replay_points<scalar, true> : replay_points<scalar, false>)(
        P, gx + done, gy + done, gs + done, hx + done, hy + done, hs + done, n - done, outcome + done, column + done,
        row + done);
}

// A crossing the replay left uncertain, as the exact path computes it.
void settle_crossing(world_point a1, world_point a2, world_point b1, world_point b2, double* x, double* y,
                     double* state)
{
    world_point out;
    *state = intersect_lines(a1, a2, b1, b2, &out) ? replay_found : replay_none;
    *x = out.x;
    *y = out.y;
}

}  // namespace

// The products of three differences stay below 2^996 (the splitting's
// range) and their error terms above the subnormals for points and pivot
// between 2^-200 and 2^200 in magnitude (or 0): a difference of such values
// is a zero or at least 2^-252.
bool replay_holds(const point_table& points, world_point F)
{
    bool ranged = replay_ranged<scalar>(F.x) && replay_ranged<scalar>(F.y);
    for (int i = 1; i <= 5; ++i)
        ranged = ranged && replay_ranged<scalar>(points[i].x) && replay_ranged<scalar>(points[i].y);
    return ranged && bounds_hold(points, F);
}

bool h_num_zero(const point_table& P, world_point F)
{
    if (!replay_holds(P, F))
        return false;
    const replay_line h = fixed_line(P[3], P[5], F, true);
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(h.f1), &exponent);
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
    return h.zero_num && (h.f1 == 0 || 53 - std::countr_zero(significand) <= 11);
}

// The slice's arrays of M, G and H, and the outcomes.
struct replay_slice {
    double mx[slice], my[slice], gx[slice], gy[slice], gs[slice], hx[slice], hy[slice], hs[slice];
    int8_t outcome[slice];
    int16_t column[slice], row[slice];
};

void copy_crossings(const replay_slice& from, int i, replay_slice* to, int j)
{
    to->mx[j] = from.mx[i], to->my[j] = from.my[i];
    to->gx[j] = from.gx[i], to->gy[j] = from.gy[i], to->gs[j] = from.gs[i];
    to->hx[j] = from.hx[i], to->hy[j] = from.hy[i], to->hs[j] = from.hs[i];
}

// The fixed lines of the thread's last replay_steps, for its next one of
// the same points and pivot: a sweep replays many small batches.
struct replay_lines {
    world_point p1, p3, p5, F;
    replay_line g, h;
    bool made;
};
thread_local replay_lines last_lines = {};

bool same_point(world_point a, world_point b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int replay_steps(const point_table& P, world_point F, const double* c, const double* s, int n, int8_t* outcome,
                 int16_t* column, int16_t* row, bool settle)
{
    int settled = 0;
    replay_lines& lines = last_lines;
    if (!(lines.made && same_point(lines.p1, P[1]) && same_point(lines.p3, P[3]) && same_point(lines.p5, P[5]) &&
          same_point(lines.F, F)))
        lines = {P[1], P[3], P[5], F, fixed_line(P[1], P[3], F, false), fixed_line(P[3], P[5], F, true), true};
    const replay_line& g = lines.g;
    const replay_line& h = lines.h;
    replay_slice r, f;  // the slice, and its uncertain steps gathered
    int at[slice];
    double fc[slice], fs[slice];
    for (int first = 0; first < n; first += slice) {
        const int m = std::min(slice, n - first);
        turnings(g, h, F, c + first, s + first, m, r.mx, r.my, r.gx, r.gy, r.gs, r.hx, r.hy, r.hs, false);
        // The crossings the radii leave uncertain, replayed again with each
        // rounding followed.
        int k = 0;
        for (int i = 0; replay_follows && i < m; ++i) {
            if (r.gs[i] == replay_unsure || r.hs[i] == replay_unsure) {
                at[k] = i, fc[k] = c[first + i], fs[k] = s[first + i];
                ++k;
            }
        }
        if (k > 0) {
            turnings(g, h, F, fc, fs, k, f.mx, f.my, f.gx, f.gy, f.gs, f.hx, f.hy, f.hs, true);
            for (int j = 0; j < k; ++j)
                copy_crossings(f, j, &r, at[j]);
        }
        bool computed_exactly[slice] = {};  // a crossing computed by the exact path
        for (int i = 0; settle && i < m; ++i) {
            if (r.gs[i] != replay_m_unsure && r.gs[i] != replay_unsure && r.hs[i] != replay_unsure)
                continue;
            computed_exactly[i] = true;
            if (r.gs[i] == replay_m_unsure) {
                r.mx[i] = rounded(wide(c[first + i]) * 2.0f + F.x);
                r.my[i] = rounded(wide(s[first + i]) * 2.0f + F.y);
            }
            const world_point M = {r.mx[i], r.my[i]};
            if (r.gs[i] == replay_m_unsure) {
                settle_crossing(P[1], P[3], F, M, &r.gx[i], &r.gy[i], &r.gs[i]);
                settle_crossing(F, M, P[3], P[5], &r.hx[i], &r.hy[i], &r.hs[i]);
                continue;
            }
            if (r.gs[i] == replay_unsure)
                settle_crossing(P[1], P[3], F, M, &r.gx[i], &r.gy[i], &r.gs[i]);
            if (r.hs[i] == replay_unsure)
                settle_crossing(F, M, P[3], P[5], &r.hx[i], &r.hy[i], &r.hs[i]);
        }
        int8_t* out = outcome + first;
        int16_t *cx = column + first, *cy = row + first;
        points_of(P, r.gx, r.gy, r.gs, r.hx, r.hy, r.hs, m, out, cx, cy, false);
        // Likewise the steps whose X or pixel the radii leave uncertain.
        k = 0;
        for (int i = 0; replay_follows && i < m; ++i) {
            if (out[i] == step_undecided) {
                at[k] = i;
                copy_crossings(r, i, &f, k);
                ++k;
            }
        }
        if (k > 0) {
            points_of(P, f.gx, f.gy, f.gs, f.hx, f.hy, f.hs, k, f.outcome, f.column, f.row, true);
            for (int j = 0; j < k; ++j)
                out[at[j]] = f.outcome[j], cx[at[j]] = f.column[j], cy[at[j]] = f.row[j];
        }
        for (int i = 0; settle && i < m; ++i) {
            if (out[i] != step_undecided)
                continue;
            computed_exactly[i] = true;
            world_point X;
            out[i] = intersect_lines(P[2], {r.gx[i], r.gy[i]}, P[4], {r.hx[i], r.hy[i]}, &X) &&
                             screen_map(X.x, X.y, &cx[i], &cy[i])
                         ? step_plots_pixel
                         : step_plots_nothing;
        }
        for (int i = 0; i < m; ++i)
            settled += computed_exactly[i];
    }
    return settled;
}

void replay_turning_points(const point_table& P, world_point F, const double* c, const double* s, int n,
                           int8_t* g_state, world_point* G, int8_t* h_state, world_point* H)
{
    const replay_line g = fixed_line(P[1], P[3], F, false), h = fixed_line(P[3], P[5], F, true);
    double mx[slice], my[slice], gx[slice], gy[slice], gs[slice], hx[slice], hy[slice], hs[slice];
    const auto state = [](double v) { return static_cast<int8_t>(v == replay_found ? 1 : v == replay_none ? 2 : 0); };
    for (int first = 0; first < n; first += slice) {
        const int m = std::min(slice, n - first);
        turnings(g, h, F, c + first, s + first, m, mx, my, gx, gy, gs, hx, hy, hs, true);
        for (int i = 0; i < m; ++i) {
            g_state[first + i] = state(gs[i]);
            h_state[first + i] = state(hs[i]);
            G[first + i] = {gx[i], gy[i]};
            H[first + i] = {hx[i], hy[i]};
        }
    }
}

int replay_intersection(world_point a1, world_point a2, world_point b1, world_point b2, world_point* out)
{
    const replay_crossing<scalar> r = replay_intersect<scalar, true>(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y);
    if (r.missing)
        return 2;
    if (!r.found || !r.y_known)
        return 0;
    *out = {r.x, r.y};
    return 1;
}

int replay_screen_map(double x, double y, double y_radius, bool follow, int16_t* px, int16_t* py)
{
    replay_crossing<scalar> X = {};
    X.x = x;
    X.y = y;
    X.y_known = y_radius == 0;
    X.y_value = {y, 0.0};
    X.y_radius = y_radius;
    double column, row;
    bool inside;
    if (!(follow ? replay_screen<scalar, true> : replay_screen<scalar, false>)(X, &column, &row, &inside))
        return 0;
    if (!inside)
        return 2;
    *px = static_cast<int16_t>(column);
    *py = static_cast<int16_t>(row);
    return 1;
}
