// The steps of a sweep whose pivot is P1, decided from the exact path's
// cosines and sines, against the exact path's construction of each step
// (the x87, or its software copy, as the oracle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/screen_map.h"
#include "geometry/construction.h"
#include "geometry/sweep_pivot.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"

namespace {

// Every step of a sweep at the given step: those decided agree with the
// exact path; returns the number decided (or -1 after a difference).
long decided_as_exact(const point_table& P, double step, int lanes, std::string* failure)
{
    world_point F;
    if (!intersect_lines(P[2], P[5], P[1], P[4], &F))
        return 0;
    pivot_shape pivot;
    find_pivot_shape(P, F, &pivot);
    if (!pivot.active)
        return 0;
    allow_decision_lanes(lanes);
    std::vector<double> t, c, s;
    for (double a = 0; a <= 360; a += step) {
        t.push_back(a);
        double cc, ss;
        sweep_direction(a, &cc, &ss);
        c.push_back(cc);
        s.push_back(ss);
    }
    const int n = static_cast<int>(t.size());
    std::vector<int8_t> outcome(n);
    std::vector<int16_t> column(n), row(n);
    decide_pivot_steps(P, F, pivot, c.data(), s.data(), n, outcome.data(), column.data(), row.data());
    allow_decision_lanes(4);
    long decided = 0;
    for (int i = 0; i < n; ++i) {
        if (outcome[i] == step_undecided)
            continue;
        ++decided;
        construction_step k;
        construction_at(P, t[i], &k);
        int16_t px = 0, py = 0;
        const bool plots = k.has_X && screen_map(k.X.x, k.X.y, &px, &py);
        if (plots != (outcome[i] == step_plots_pixel) || (plots && (px != column[i] || py != row[i]))) {
            char text[400];
            std::snprintf(text, sizeof text,
                          "t %.17g: exact %d (%d, %d) G (%a, %a) X (%a, %a); decided %d (%d, %d)", t[i],
                          plots, px, py, k.G.x, k.G.y, k.X.x, k.X.y, outcome[i], column[i], row[i]);
            *failure = text;
            return -1;
        }
    }
    return decided;
}

TEST(SweepPivot, LinePairsDecidedAsTheExactPath)
{
    const point_table cases[] = {
        {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}},
        {{0, 0}, {1, 0.5}, {-1, 0.5}, {0, 1.5}, {0, -0.5}, {2, 0.5}},
        {{0, 0}, {1, 1}, {-1, 1}, {0, 2}, {0, 0}, {2, 1}},
        {{0, 0}, {1.3, 0.62}, {-0.74, 0.62}, {0.2, 1.5}, {0.4, -1.1}, {2.2, 0.62}},
    };
    for (const point_table& P : cases)
        for (int lanes : {4, 1}) {
            std::string failure;
            const long decided = decided_as_exact(P, 0.01, lanes, &failure);
            EXPECT_GE(decided, 0) << failure;
            EXPECT_GT(decided, 35000) << lanes;
        }
}

}  // namespace
