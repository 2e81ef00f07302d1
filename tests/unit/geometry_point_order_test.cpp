// The order the construction is drawn over: the given one where its pivot
// turns the line, else one of the same points that has such a pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>

#include "geometry/point_order.h"
#include "geometry/tracing.h"

namespace {

bool is_identity(const point_order& order)
{
    for (int i = 1; i <= 5; ++i)
        if (order[i] != i)
            return false;
    return true;
}

bool is_permutation(const point_order& order)
{
    int seen = 0;
    for (int i = 1; i <= 5; ++i)
        if (order[i] >= 1 && order[i] <= 5)
            seen |= 1 << order[i];
    return seen == 0x3e;
}

// Three of the points on a line, exactly (integer pixel coordinates).
bool three_on_a_line(const long (&x)[5], const long (&y)[5])
{
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            for (int k = j + 1; k < 5; ++k)
                if ((x[j] - x[i]) * (y[k] - y[i]) == (y[j] - y[i]) * (x[k] - x[i]))
                    return true;
    return false;
}

void expect_drawable(const point_table& points)
{
    point_order order;
    choose_order(points, order);
    ASSERT_TRUE(is_permutation(order));
    EXPECT_EQ(is_identity(order), pivot_usable(points));
    point_table swept;
    reorder(points, order, swept);
    EXPECT_TRUE(pivot_usable(swept));
}

// Points in general position on the pixel grid, in every order of each
// set: the order drawn has a usable pivot, and it is the given one whenever
// that has one.
TEST(PointOrder, EveryOrderOfPointsInGeneralPosition)
{
    std::mt19937 random(11);
    int sets = 0;
    while (sets < 60) {
        long x[5], y[5];
        for (int i = 0; i < 5; ++i) {
            x[i] = static_cast<long>(random() % 640);
            y[i] = static_cast<long>(random() % 456);
        }
        if (three_on_a_line(x, y))
            continue;
        ++sets;
        point_table base = {};
        for (int i = 0; i < 5; ++i)
            base[i + 1] = {(static_cast<double>(x[i]) - 320) / 50, (200 - static_cast<double>(y[i])) / 50};
        point_order order = {0, 1, 2, 3, 4, 5};
        for (int n = 0; n < 120; ++n) {
            point_table points;
            reorder(base, order, points);
            SCOPED_TRACE(testing::Message() << "set " << sets << ", order " << n);
            expect_drawable(points);
            std::next_permutation(order + 1, order + 6);
        }
    }
}

// A regular pentagon has a side parallel to a diagonal five times over; a
// pivot far enough that a 2-unit step no longer moves it (M onto F) is not
// usable either.
TEST(PointOrder, ParallelLinesAndAPivotTooFar)
{
    point_table pentagon = {};
    for (int i = 1; i <= 5; ++i)
        pentagon[i] = {3 * std::cos(i * 2 * M_PI / 5), 3 * std::sin(i * 2 * M_PI / 5)};
    point_order order = {0, 1, 2, 3, 4, 5};
    for (int n = 0; n < 120; ++n) {
        point_table points;
        reorder(pentagon, order, points);
        expect_drawable(points);
        std::next_permutation(order + 1, order + 6);
    }

    // P2P5 and P1P4 cross near x = -3.5e16, where doubles are 4 apart.
    const point_table far = {{0, 0}, {0, 0}, {0, 3e9f}, {1e9f, 2e9f}, {3e9f, 0}, {3e9f, 3e9f + 256}};
    world_point F;
    ASSERT_EQ(intersect_lines(far[2], far[5], far[1], far[4], &F), 1);
    ASSERT_LT(F.x, -1.8e16);
    EXPECT_FALSE(pivot_usable(far));
    expect_drawable(far);
}

}  // namespace
