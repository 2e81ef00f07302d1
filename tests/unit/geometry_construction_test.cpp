// The construction's own geometry: the steps that lack a point, and the
// lines cut to a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "geometry/construction.h"

namespace {

struct missing_case {
    const char* name;
    point_table points;
    double t;
    bool F, G, H, X;
};

void PrintTo(const missing_case& c, std::ostream* os)
{
    *os << c.name;
}

class MissingPoints : public ::testing::TestWithParam<missing_case> {};

TEST_P(MissingPoints, ParallelLinesLeaveThePointAndWhatIsBuiltOnIt)
{
    const missing_case& c = GetParam();
    construction_step s;
    construction_at(c.points, c.t, &s);
    EXPECT_EQ(s.has_F, c.F);
    EXPECT_EQ(s.has_G, c.G);
    EXPECT_EQ(s.has_H, c.H);
    EXPECT_EQ(s.has_X, c.X);
}

// For the ellipse P1P3 runs along (1, -1) and P3P5 along (1, 0): at 135
// degrees the turning line is parallel to P1P3, at 180 to P3P5.
#define ELLIPSE {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}
INSTANTIATE_TEST_SUITE_P(
    Steps, MissingPoints,
    ::testing::Values(missing_case{"AllFound", ELLIPSE, 60.0, true, true, true, true},
                      missing_case{"AlongP1P3", ELLIPSE, 135.0, true, false, true, false},
                      missing_case{"AlongP3P5", ELLIPSE, 180.0, true, true, false, false},
                      missing_case{"NoPivot", {{0, 0}, {-2, 0}, {-1, 1}, {0, -1}, {2, 0}, {1, 1}},
                                   60.0, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(ClipLine, CutsTheWholeLineToTheBox)
{
    const world_box box{-1, -1, 1, 1};
    world_point a, b;
    // A horizontal line given by two points far to one side.
    ASSERT_TRUE(clip_line({5, 0.5}, {6, 0.5}, box, &a, &b));
    EXPECT_EQ(std::min(a.x, b.x), -1.0);
    EXPECT_EQ(std::max(a.x, b.x), 1.0);
    EXPECT_EQ(a.y, 0.5);
    EXPECT_EQ(b.y, 0.5);
    // The diagonal, corner to corner.
    ASSERT_TRUE(clip_line({0, 0}, {0.25, 0.25}, box, &a, &b));
    EXPECT_EQ(a.x, -1.0);
    EXPECT_EQ(a.y, -1.0);
    EXPECT_EQ(b.x, 1.0);
    EXPECT_EQ(b.y, 1.0);
    // Vertical, along the box's edge.
    ASSERT_TRUE(clip_line({1, 7}, {1, 8}, box, &a, &b));
    EXPECT_EQ(a.x, 1.0);
    EXPECT_EQ(std::min(a.y, b.y), -1.0);
    EXPECT_EQ(std::max(a.y, b.y), 1.0);
    // Lines that miss it, and a line not given.
    EXPECT_FALSE(clip_line({0, 3}, {1, 2.5}, box, &a, &b));
    EXPECT_FALSE(clip_line({2, -5}, {2, 5}, box, &a, &b));
    EXPECT_FALSE(clip_line({0.5, 0.5}, {0.5, 0.5}, box, &a, &b));
}
