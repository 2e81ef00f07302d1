#include "geometry/sweep_upright.h"

#include <cmath>

#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_pivot_scalar_lane.h"
#include "geometry/sweep_upright_decide.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"

// The path holds where |F.x| >= 2^56 and |F.y| < 2^56 (the turning line is
// upright at every step, sweep_upright_decide.h item 1), F.x is at most
// 2^200 with the points (the bounds' range and gradual underflow, which
// pivot_choice's roundings assume), and P1P3 and P3P5 are each at least
// 1e-7 long in x (G's y from P1P3 and H's from P3P5, their length tests
// passed).
void find_upright_shape(const point_table& P, world_point F, upright_shape* upright)
{
    *upright = {};
    const extended dxa = wide(P[3].x) - P[1].x, dya = wide(P[3].y) - P[1].y;
    const extended dxb = wide(P[5].x) - P[3].x, dyb = wide(P[5].y) - P[3].y;
    const bool usable = std::fabs(F.x) >= 0x1p56 && std::fabs(F.y) < 0x1p56 && bounds_hold(P, F) &&
                        std::fabs(rounded(dxa)) >= 1e-7 && std::fabs(rounded(dxb)) >= 1e-7;
    if (!usable)
        return;
    set_pivot_choices(F.x, dxa, dya, &upright->g);
    set_pivot_choices(F.x, -dxb, 0.0, &upright->h);
    for (int k = 0; k < 3; ++k) {
        // As intersect_lines computes y: G's from line P1P3, H's from P3P5.
        upright->g.gy[k] = rounded(dya / dxa * (wide(upright->g.gx[k]) - P[1].x) + P[1].y);
        upright->h.gy[k] = rounded(dyb / dxb * (wide(upright->h.gx[k]) - P[3].x) + P[3].y);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            world_point X;
            upright->plots[i][j] =
                intersect_lines(P[2], {upright->g.gx[i], upright->g.gy[i]}, P[4], {upright->h.gx[j], upright->h.gy[j]},
                                &X) &&
                screen_map(X.x, X.y, &upright->column[i][j], &upright->row[i][j]);
        }
    upright->active = true;
}

int decide_upright_steps(world_point F, const upright_shape& upright, const double* c, const double* s, int n,
                         int8_t* outcome, int16_t* column, int16_t* row)
{
    int done = 0;
    const int lanes = decision_lanes();
#if defined(__x86_64__)
    if (lanes == 4) {
        done = n - n % 4;
        decide_upright_vector(F, upright, c, s, done, outcome, column, row);
    }
#endif
    if (lanes == 2) {
        done = n - n % 2;
        decide_upright_pair(F, upright, c, s, done, outcome, column, row);
    }
    decide_upright_all<pivot_scalar_lane>(F, upright, c + done, s + done, n - done, outcome + done, column + done,
                                          row + done);
    int decided = 0;
    for (int i = 0; i < n; ++i)
        decided += outcome[i] != step_undecided;
    return decided;
}
