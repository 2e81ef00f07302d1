// A pixel coordinate decided from a double and its bound (decided_pixel,
// sweep_decide.h), in the scalar lane and the 128-bit one: decided only
// where every value within the bound truncates the same way, including the
// cases where an end of the interval, rounded, lands on an integer that the
// exact end does not reach (the interval then holds values that truncate
// the other way).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pair_lane.h"
#include "geometry/sweep_scalar_lane.h"

namespace {

struct pixel_case {
    const char* name;
    double v, e;
    bool decided, in_range;
    double pixel;  // where decided and in range
};

// The interval is [v - e', v + e'], e' = e (1 + 2^-20) (within one rounding).
const pixel_case cases[] = {
    {"inside a positive pixel", 3.5, 1e-9, true, true, 3},
    {"inside a negative pixel", -3.5, 1e-9, true, true, -3},
    {"across zero, both ends truncate to 0", 0.0, 0.25, true, true, 0},
    {"across a positive integer", 2.0, 0.1, false, false, 0},
    {"across a negative integer", -2.0, 0.1, false, false, 0},
    // v - e' = 3 - 2^-71 rounds to 3: the interval holds values below 3.
    {"low end rounded up onto 3", 3 + 0x1p-51, 0x1p-51, false, false, 0},
    // v + e' = -3 + 2^-71 rounds to -3: the interval holds values above -3.
    {"high end rounded down onto -3", -3 - 0x1p-51, 0x1p-51, false, false, 0},
    // Ends close to an integer but, rounded, still off it.
    {"low end just above 3", 3 + 0x1p-50, 0x1p-52, true, true, 3},
    {"high end just below -3", -3 - 0x1p-50, 0x1p-52, true, true, -3},
    {"beyond the 16-bit range", 40000.0, 1.0, true, false, 0},
    {"below the 16-bit range", -40000.0, 1.0, true, false, 0},
    {"last column of the range", 32767.5, 0.25, true, true, 32767},
    {"first beyond it", 32768.5, 0.25, true, false, 0},
    {"NaN", std::nan(""), 1.0, false, false, 0},
    {"NaN bound", 3.5, std::nan(""), false, false, 0},
};

template <class L>
void expect_cases()
{
    for (const pixel_case& c : cases) {
        SCOPED_TRACE(c.name);
        const bounded<L> x = {L::all(c.v), L::all(c.e)};
        typename L::value pixel;
        typename L::mask in_range;
        const typename L::mask decided = decided_pixel(x, &pixel, &in_range);
        for (int lane = 0; lane < L::width; ++lane) {
            bool d, r;
            double p;
            if constexpr (L::width == 1) {
                d = decided;
                r = in_range;
                p = pixel;
            } else {
                int64_t dm[L::width], rm[L::width];
                double pv[L::width];
                std::memcpy(dm, &decided, sizeof dm);
                std::memcpy(rm, &in_range, sizeof rm);
                std::memcpy(pv, &pixel, sizeof pv);
                d = dm[lane] != 0;
                r = rm[lane] != 0;
                p = pv[lane];
            }
            EXPECT_EQ(d, c.decided) << "lane " << lane;
            if (d && c.decided) {
                EXPECT_EQ(r, c.in_range) << "lane " << lane;
                if (c.in_range) {
                    EXPECT_EQ(p, c.pixel) << "lane " << lane;
                }
            }
        }
    }
}

TEST(SweepPixel, DecidedOnlyWhereTheWholeIntervalTruncatesAlike)
{
    expect_cases<scalar_lane>();
    expect_cases<pair_lane>();
}

}  // namespace
