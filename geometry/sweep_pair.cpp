// The sweep's decisions two steps at a time in 128-bit vectors: NEON on
// arm64, SIMD128 in the page, SSE2 on amd64 without AVX2.
#include <algorithm>

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pair_lane.h"
#include "geometry/sweep_vector.h"

// Flattened, so the values that do not change with the angle are computed
// once for all the steps.
__attribute__((flatten)) void decide_steps_pair(const point_table& points, world_point F,
                                                const sweep_shape& shape, const step_directions* directions,
                                                const double* t, int n, int8_t* outcome, int16_t* column,
                                                int16_t* row)
{
    const int groups = n / 2;
    constexpr int pair_groups = 2 * block_groups;  // 128 steps a block, as the AVX2 code's
    for (int i = 0; i < groups; i += pair_groups) {
        const int first = 2 * i;
        step_directions here;
        if (directions != nullptr)
            here = {directions->cosines + first, directions->sines + first, directions->known};
        decide_block<pair_lane>(points, F, shape, directions != nullptr ? &here : nullptr, t + first,
                         std::min(pair_groups, groups - i), outcome + first, column + first, row + first);
    }
}
