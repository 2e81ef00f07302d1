// The floor of the pass: the same steps as the fast pass (the same angles,
// cosine and sine, the same construction) in plain AVX2 doubles, with no
// bound and no exact path, plotting the pixels it finds through the same
// visit. What the pass costs above it is the price of its proof. The lower
// floor takes each step's cosine and sine from a table made beforehand.
#include "bench/floor_sweep.h"

#include <algorithm>
#include <vector>

#include "geometry/sweep_angles.h"
#include "geometry/sweep_threads.h"
#include "geometry/tracing.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "geometry/sweep_decide.h"
#include "geometry/sweep_vector_lane.h"

namespace {

typedef vector_lane L;
typedef L::value V;

struct point4 {
    V x, y;
    V found;
};

// intersect_lines in plain doubles.
point4 cross(V x1, V y1, V x2, V y2, V x3, V y3, V x4, V y4)
{
    const V dxa = L::sub(x2, x1), dya = L::sub(y2, y1), dxb = L::sub(x4, x3), dyb = L::sub(y4, y3);
    const V den = L::sub(L::mul(dya, dxb), L::mul(dyb, dxa));
    const V sum = L::add(L::mul(dxa, dxa), L::mul(dxb, dxb));
    point4 p;
    p.found = L::both(L::at_most(L::all(1e-8), L::magnitude(den)), L::at_most(L::all(1e-16), sum));
    const V num = L::add(L::sub(L::mul(L::mul(L::sub(y3, y1), dxb), dxa), L::mul(L::mul(dxa, x3), dyb)),
                         L::mul(L::mul(dxb, x1), dya));
    p.x = L::div(num, den);
    const V from_a = L::add(L::mul(L::div(dya, dxa), L::sub(p.x, x1)), y1);
    const V from_b = L::add(L::mul(L::div(dyb, dxb), L::sub(p.x, x3)), y3);
    const V a_usable = L::at_most(L::all(1e-8), L::magnitude(dxa));
    const V b_usable = L::at_most(L::all(1e-8), L::magnitude(dxb));
    p.y = L::keep(L::either(a_usable, b_usable), L::pick(a_usable, from_a, from_b));
    return p;
}

// cosines and sines: null to compute them from t, else the steps' own from a table.
__attribute__((flatten)) void floor_block(const point_table& P, world_point F, const double* t, int n,
                                          const double* cosines, const double* sines, int8_t* outcome,
                                          int16_t* column, int16_t* row)
{
    const V p1x = L::all(P[1].x), p1y = L::all(P[1].y), p2x = L::all(P[2].x), p2y = L::all(P[2].y);
    const V p3x = L::all(P[3].x), p3y = L::all(P[3].y), p4x = L::all(P[4].x), p4y = L::all(P[4].y);
    const V p5x = L::all(P[5].x), p5y = L::all(P[5].y), fx = L::all(F.x), fy = L::all(F.y);
    for (int i = 0; i + 4 <= n; i += 4) {
        V c, s;
        if (cosines != nullptr) {
            c = L::load(cosines + i);
            s = L::load(sines + i);
        } else {
            bounded_sincos<L>(L::load(t + i), &c, &s);
        }
        const V mx = L::add(L::mul(c, L::all(2.0)), fx), my = L::add(L::mul(s, L::all(2.0)), fy);
        const point4 G = cross(p1x, p1y, p3x, p3y, fx, fy, mx, my);
        const point4 H = cross(fx, fy, mx, my, p3x, p3y, p5x, p5y);
        const point4 X = cross(p2x, p2y, G.x, G.y, p4x, p4y, H.x, H.y);
        const V cx = L::toward_zero(L::add(L::mul(X.x, L::all(50.0)), L::all(320.0)));
        const V cy = L::toward_zero(L::sub(L::all(200.0), L::mul(X.y, L::all(50.0))));
        const V in_range = L::both(L::both(L::at_most(L::all(-32768.0), cx), L::at_most(cx, L::all(32767.0))),
                                   L::both(L::at_most(L::all(-32768.0), cy), L::at_most(cy, L::all(32767.0))));
        const V plots = L::both(L::both(G.found, H.found), L::both(X.found, in_range));
        const V every_lane = L::at_most(L::all(0.0), L::all(1.0));
        L::store_outcome(every_lane, plots, cx, cy, outcome + i, column + i, row + i);
    }
}

}  // namespace

#pragma GCC pop_options

namespace {

angle_plan floor_plan;
sweep_block floor_blocks;

// The table of the steps' cosines and sines, made once for a step.
std::vector<double> table_cosines, table_sines;
double table_step = 0;

void make_table()
{
    if (table_step == angle_step && !table_cosines.empty())
        return;
    table_step = angle_step;
    table_cosines.assign(static_cast<size_t>(floor_plan.steps) + 4, 0.0);
    table_sines.assign(static_cast<size_t>(floor_plan.steps) + 4, 0.0);
    for (int64_t first = 0; first < floor_plan.steps; first += block_steps) {
        const int n = static_cast<int>(std::min<int64_t>(block_steps, floor_plan.steps - first));
        fill_angles(floor_plan, first, n, floor_blocks.t);
        for (int i = 0; i < n; ++i)
            sweep_direction(floor_blocks.t[i], &table_cosines[static_cast<size_t>(first + i)],
                            &table_sines[static_cast<size_t>(first + i)]);
    }
}

}  // namespace

int64_t floor_sweep(const point_table& points, void (*visit)(int16_t px, int16_t py, void* context),
                    void* context, bool from_table)
{
    world_point F;
    if (!intersect_lines(points[2], points[5], points[1], points[4], &F))
        return 0;
    plan_angles(angle_step, &floor_plan);
    if (from_table)
        make_table();
    sweep_block& b = floor_blocks;
    // As the pass does, a pixel equal to the one just plotted is not plotted again.
    int16_t last_x = 0, last_y = 0;
    bool have_last = false;
    for (int64_t first = 0; first < floor_plan.steps; first += block_steps) {
        const int n = static_cast<int>(std::min<int64_t>(block_steps, floor_plan.steps - first));
        fill_angles(floor_plan, first, n, b.t);
        const int whole = n - n % 4;
        if (from_table)
            floor_block(points, F, b.t, whole, &table_cosines[static_cast<size_t>(first)],
                        &table_sines[static_cast<size_t>(first)], b.outcome, b.column, b.row);
        else
            floor_block(points, F, b.t, whole, nullptr, nullptr, b.outcome, b.column, b.row);
        for (int i = 0; i < whole; ++i) {
            if (b.outcome[i] != step_plots_pixel ||
                (have_last && b.column[i] == last_x && b.row[i] == last_y))
                continue;
            have_last = true;
            last_x = b.column[i];
            last_y = b.row[i];
            visit(last_x, last_y, context);
        }
    }
    return floor_plan.steps;
}
