// The sweep's decisions two steps at a time in 128-bit vectors: NEON on
// arm64, SIMD128 in the page, SSE2 on amd64 without AVX2.
#include <algorithm>
#include <cmath>

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pair_lane.h"
#include "geometry/sweep_twin_reach.h"
#include "geometry/sweep_vector.h"

// In the page, four steps at a time as two vectors: a block's own work (its
// bounds, set up and evaluated once), dearer there than natively, is shared
// among twice as many groups. Blocks of 128 steps, as the AVX2 code's (the
// bound holds for any block length up to the decisions' largest).
#if defined(__wasm_simd128__)
typedef twin_pair_lane block_lane;
#else
typedef pair_lane block_lane;
#endif
constexpr int steps_a_block = 128;
static_assert(steps_a_block <= most_block_groups * block_lane::width);

// Where the turning line is vertical or horizontal (an angle of a multiple
// of 90 degrees, within 1e-5), a line from the pivot has no certain x or y
// extent, and a block holding such a step is uncertain at every step: the
// block ends before the group that holds it, or is that group alone. Only
// the blocks' lengths change; the decisions hold for any.
int before_right_angle(const double* t, int groups)
{
    constexpr double near = 1e-5;
    const int n = groups * block_lane::width;
    const double right = std::ceil((t[0] - near) / 90) * 90;
    if (!(right <= t[n - 1] + near))
        return groups;
    for (int j = 0; j < n; ++j)
        if (t[j] >= right - near) {
            if (t[j] > right + near)
                return groups;
            const int group = j / block_lane::width;
            return group > 0 ? group : 1;
        }
    return groups;
}

// Flattened, so the values that do not change with the angle are computed
// once for all the steps.
__attribute__((flatten)) void decide_steps_pair(const point_table& points, world_point F,
                                                const sweep_shape& shape, const step_directions* directions,
                                                const double* t, int n, int8_t* outcome, int16_t* column,
                                                int16_t* row)
{
    const int groups = n / block_lane::width;
    constexpr int groups_a_block = steps_a_block / block_lane::width;
    // Points that fix nothing (the usual case) decided with that shape as a
    // constant: the code for it has no selections between the lines, and
    // the reciprocal of line P1P3's x extent is computed once.
    const sweep_shape plain = {};
    const bool is_plain = !shape.fixed_row && !shape.fixed_column && !shape.g_from_line_b && !shape.x_from_line_b;
    for (int i = 0, block = 0; i < groups; i += block) {
        const int first = block_lane::width * i;
        step_directions here;
        if (directions != nullptr)
            here = {directions->cosines + first, directions->sines + first, directions->known};
        block = before_right_angle(t + first, std::min(groups_a_block, groups - i));
        if (is_plain)
            decide_block<block_lane>(points, F, plain, directions != nullptr ? &here : nullptr, t + first, block,
                                    outcome + first, column + first, row + first);
        else
            decide_block<block_lane>(points, F, shape, directions != nullptr ? &here : nullptr, t + first, block,
                                    outcome + first, column + first, row + first);
    }
    // The last two steps where n is not a multiple of the block lane's width.
    const int first = groups * block_lane::width;
    if (first < n) {
        step_directions here;
        if (directions != nullptr)
            here = {directions->cosines + first, directions->sines + first, directions->known};
        decide_block<pair_lane>(points, F, shape, directions != nullptr ? &here : nullptr, t + first,
                                (n - first) / pair_lane::width, outcome + first, column + first, row + first);
    }
}
