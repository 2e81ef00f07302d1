// The pixels of a sweep, gathered for comparing the plain sweep with the
// pixel sweep: the plain sweep's points as the pixels they fall on, each
// only when it differs from the one before (the pixel sweep hands a pixel
// on once where it comes several times in a row).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/extended.h"
#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"

struct pixel {
    int16_t x, y;
    bool operator==(const pixel&) const = default;
    auto operator<=>(const pixel&) const = default;
};

inline void collect_mapped(world_point x, void* context)
{
    int16_t px = 0, py = 0;
    auto* pixels = static_cast<std::vector<pixel>*>(context);
    if (screen_map(x.x, x.y, &px, &py) && (pixels->empty() || !(pixels->back() == pixel{px, py})))
        pixels->push_back({px, py});
}

inline void collect_pixel(int16_t px, int16_t py, void* context)
{
    static_cast<std::vector<pixel>*>(context)->push_back({px, py});
}

// The decided steps among outcome, column, row [0, n) against the exact
// path: exact(i, &px, &py) says whether step i plots and where. Returns the
// number decided, or -1 with describe(i, plots, px, py) in *failure at the
// first step that differs.
template <class Exact, class Describe>
long decided_agreeing(const int8_t* outcome, const int16_t* column, const int16_t* row, int n, Exact exact,
                      Describe describe, std::string* failure)
{
    long decided = 0;
    for (int i = 0; i < n; ++i) {
        if (outcome[i] == step_undecided)
            continue;
        ++decided;
        int16_t px = 0, py = 0;
        const bool plots = exact(i, &px, &py);
        if (plots != (outcome[i] == step_plots_pixel) || (plots && (px != column[i] || py != row[i]))) {
            *failure = describe(i, plots, px, py);
            return -1;
        }
    }
    return decided;
}

// The exact path's step for the direction (c, s) about the pivot F: true
// and the pixel where it plots one.
inline bool exact_pixel(const point_table& P, world_point F, double c, double s, int16_t* px, int16_t* py)
{
    const world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
    world_point G, H, X;
    return intersect_lines(P[1], P[3], F, M, &G) && intersect_lines(F, M, P[3], P[5], &H) &&
           intersect_lines(P[2], G, P[4], H, &X) && screen_map(X.x, X.y, px, py);
}

// The sweep's own cosines and sines at step 0.01, then 20000 of random
// angles drawn with the seed.
inline void sweep_and_random_directions(unsigned seed, std::vector<double>* c, std::vector<double>* s)
{
    static angle_plan plan;
    plan_angles(0.01, &plan);
    std::vector<double> t(static_cast<size_t>(plan.steps));
    fill_angles(plan, 0, static_cast<int>(plan.steps), t.data());
    for (double a : t) {
        double ci, si;
        sweep_direction(a, &ci, &si);
        c->push_back(ci);
        s->push_back(si);
    }
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    for (int i = 0; i < 20000; ++i) {
        const double a = angle(rng);
        c->push_back(std::cos(a));
        s->push_back(std::sin(a));
    }
}

// Directions (1, 0) added up to a multiple of 4, for the vector lanes.
inline void pad_directions(std::vector<double>* c, std::vector<double>* s)
{
    while (c->size() % 4 != 0) {
        c->push_back(1);
        s->push_back(0);
    }
}

inline bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
