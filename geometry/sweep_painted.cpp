/*
 * Switches the shared painted bitmap on, clearing it first, or off, leaving old bits set.
 */
#include "geometry/sweep_painted.h"

#include <cstring>

painted_pixels painted;
int near_steps_to_keep = 64;

void stop_painted()
{
    painted.kept = false;
}

void start_painted()
{
    std::memset(painted.bits, 0, sizeof painted.bits);
    painted.kept = true;
}
