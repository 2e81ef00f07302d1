// A pixel that depends on evaluating in the extended format and rounding to
// doubles at the stores.
#include <gtest/gtest.h>

#include <cmath>

#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/tracing.h"

namespace {

void first_point(world_point x, void* context)
{
    auto* first = static_cast<world_point*>(context);
    if (std::isnan(first->x))
        *first = x;
}

TEST(ExtendedTracing, PointOnAPixelBoundaryAtAngleZero)
{
    // At t = 0 the exact point is (2.8, 1.4): y lands one double above 1.4,
    // which is row 129; in plain doubles it would be 1.4 and row 130.
    reset_program_values();
    const point_table points = {{0, 0}, {-2, -1}, {0, 2}, {0, 0}, {2, 2}, {2, 1}};
    world_point first = {std::nan(""), 0};
    sweep_conic(points, first_point, &first);
    EXPECT_EQ(first.y, std::nextafter(1.4, 2.0));
    int16_t px = 0, py = 0;
    ASSERT_EQ(screen_map(first.x, first.y, &px, &py), 1);
    EXPECT_EQ(px, 459);
    EXPECT_EQ(py, 129);
}

}  // namespace
