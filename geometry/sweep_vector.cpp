#include "geometry/sweep_vector.h"

#include <algorithm>
#include <cmath>

namespace {

int allowed_lanes = 4;

// Gradual underflow, which the bound relies on: a subnormal result and a
// subnormal operand survive (the doubles, scalar and vector, share the mode).
bool subnormals_kept()
{
    volatile double smallest_normal = 0x1p-1022;
    volatile double smallest = 0x1p-1074;
    return smallest_normal * 0.5 != 0.0 && smallest * 0x1p60 != 0.0;
}

bool small_enough(double v)
{
    return std::fabs(v) < 0x1p200;
}

}  // namespace

void allow_decision_lanes(int lanes)
{
    allowed_lanes = lanes;
}

#if defined(__x86_64__)

#include <immintrin.h>

// Only the code below is compiled for AVX2 and FMA; the rest of the program, and the
// headers included above, stay on the baseline processor.
#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "geometry/sweep_decide.h"
#include "geometry/sweep_vector_lane.h"

// Flattened, so the values that do not change with the angle are computed
// once for all the steps.
__attribute__((flatten)) void decide_steps_vector(const point_table& points, world_point F,
                                                  const double* t, int n, int8_t* outcome,
                                                  int16_t* column, int16_t* row)
{
    const int groups = n / 4;
    for (int i = 0; i < groups; i += block_groups) {
        const int first = 4 * i;
        decide_block<vector_lane>(points, F, t + first, std::min(block_groups, groups - i), outcome + first,
                                  column + first, row + first);
    }
}

#pragma GCC pop_options

int decision_lanes()
{
    return allowed_lanes == 4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 4 : 1;
}

#else

void decide_steps_vector(const point_table& points, world_point F, const double* t, int n,
                         int8_t* outcome, int16_t* column, int16_t* row)
{
    decide_steps_scalar(points, F, t, n, outcome, column, row);
}

int decision_lanes()
{
    return 1;
}

#endif

int decide_steps(const point_table& points, world_point F, const double* t, int n,
                 int8_t* outcome, int16_t* column, int16_t* row)
{
    bool usable = subnormals_kept() && small_enough(F.x) && small_enough(F.y);
    for (int i = 1; i <= 5; ++i)
        usable = usable && small_enough(points[i].x) && small_enough(points[i].y);
    if (!usable) {
        for (int i = 0; i < n; ++i)
            outcome[i] = step_undecided;
        return 0;
    }
    int done = 0;
    if (decision_lanes() == 4) {
        done = n - n % 4;
        decide_steps_vector(points, F, t, done, outcome, column, row);
    }
    decide_steps_scalar(points, F, t + done, n - done, outcome + done, column + done, row + done);
    int decided = 0;
    for (int i = 0; i < n; ++i)
        decided += outcome[i] != step_undecided;
    return decided;
}
