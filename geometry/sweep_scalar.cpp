// The sweep's decisions one step at a time in scalar doubles: the same
// decisions as the vector code, on every processor.
#include <algorithm>

#include "geometry/sweep_decide.h"
#include "geometry/sweep_scalar_lane.h"
#include "geometry/sweep_vector.h"


void decide_steps_scalar(const point_table& points, world_point F, const sweep_shape& shape,
                         const step_directions* directions, const double* t, int n, int8_t* outcome,
                         int16_t* column, int16_t* row)
{
    for (int i = 0; i < n; i += block_groups) {
        step_directions here;
        if (directions != nullptr)
            here = {directions->cosines + i, directions->sines + i, directions->known};
        decide_block<scalar_lane>(points, F, shape, directions != nullptr ? &here : nullptr, t + i, std::min(block_groups, n - i), outcome + i, column + i,
                                  row + i);
    }
}
