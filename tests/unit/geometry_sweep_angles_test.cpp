// The planned angles of the sweep against the angles one after the other,
// each the extended sum rounded to a double: every angle and the count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/extended.h"
#include "geometry/sweep_angles.h"

namespace {

angle_plan plan;

TEST(SweepAngles, PlanGivesEveryAngleOfTheSweep)
{
    const double steps[] = {0.01, 0.1, 1.0, 0.5, 0.37, 2.5, 1e-3, 7e-4, 1e-4, 3e-5,
                            0.0078125, 1.0 / 3, 360.0, 400.0, 0.0, -1.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            // From 256 on, each sum is a tie, rounded by the parity of t:
                            // one run per step, until the runs are used up.
                            0x1p-10 + 0x1p-45};
    std::vector<double> planned(4096);
    for (double step : steps) {
        SCOPED_TRACE(step);
        plan_angles(step, &plan);
        int64_t count = 0;
        double t = 0.0;
        int64_t mismatches = 0;
        while (true) {
            if (count % 4096 == 0 && count < plan.steps)
                fill_angles(plan, count,
                            static_cast<int>(std::min<int64_t>(4096, plan.steps - count)),
                            planned.data());
            if (count < plan.steps && !(planned[static_cast<size_t>(count % 4096)] == t))
                ++mismatches;
            if (count == plan.steps && !plan.complete && !(plan.rest_angle == t))
                ++mismatches;
            ++count;
            const double next = rounded(wide(step) + t);
            if (!(next > t) || next > static_cast<double>(360.0f))
                break;
            t = next;
        }
        EXPECT_EQ(mismatches, 0);
        if (step == 0x1p-10 + 0x1p-45) {
            EXPECT_FALSE(plan.complete);
            EXPECT_LT(plan.steps, count);
        } else {
            EXPECT_TRUE(plan.complete);
            EXPECT_EQ(plan.steps, count);
            EXPECT_LT(plan.runs, 200);
        }
    }
}

// Random access: any block starting anywhere gives the same angles.
TEST(SweepAngles, BlocksFromAnyStep)
{
    plan_angles(1e-3, &plan);
    std::vector<double> all(static_cast<size_t>(plan.steps)), part(777);
    fill_angles(plan, 0, static_cast<int>(plan.steps), all.data());
    for (int64_t first : {int64_t{0}, int64_t{1}, int64_t{12345}, plan.steps - 777}) {
        fill_angles(plan, first, 777, part.data());
        for (int i = 0; i < 777; ++i)
            ASSERT_EQ(part[static_cast<size_t>(i)], all[static_cast<size_t>(first + i)]) << first;
    }
}

}  // namespace
