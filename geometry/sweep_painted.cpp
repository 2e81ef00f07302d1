#include "geometry/sweep_painted.h"

#include <cstring>

painted_pixels painted;

void stop_painted()
{
    painted.kept = false;
}

void start_painted()
{
    std::memset(painted.bits, 0, sizeof painted.bits);
    painted.kept = true;
}
