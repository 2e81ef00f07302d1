// A long sweep keeps looking at the window and stops where it is when the
// window is closed.
#include <gtest/gtest.h>

#include <string>

#include "base/program_values.h"
#include "geometry/tracing.h"
#include "headless_input.h"

namespace {

void count_point(world_point, void* context)
{
    ++*static_cast<int64_t*>(context);
}

void count_pixel(int16_t, int16_t, void* context)
{
    ++*static_cast<int64_t*>(context);
}

enum class sweep { plain, pixels };

class SweepInWindow : public InputSession, public ::testing::WithParamInterface<sweep> {
protected:
    void TearDown() override
    {
        reset_program_values();
        InputSession::TearDown();
    }
};

TEST_P(SweepInWindow, TinyStepStopsWhenTheWindowIsClosed)
{
    reset_program_values();
    // 3.6e8 steps: many seconds of sweeping.
    angle_step = 1e-6;
    const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

    // The display's clock is virtual and stands still while the sweep runs:
    // move it on first, then script a close that is already due.
    screen.advance(1000);
    screen.close_window(screen.clock());

    int64_t found = 0;
    const sweep_watch watch = {[](int64_t, double, void*) { return platform::keep_responsive(); },
                               nullptr, 4096};
    const int64_t steps = GetParam() == sweep::plain
                              ? sweep_conic(ellipse, count_point, &found, &watch)
                              : sweep_conic_pixels(ellipse, count_pixel, &found, &watch);
    EXPECT_TRUE(platform::window_closed());
    EXPECT_EQ(screen.events_left(), 0u);
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 1000000);
    EXPECT_GT(found, 0);  // the curve drawn so far stays
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepInWindow, ::testing::Values(sweep::plain, sweep::pixels),
                         [](const auto& test) {
                             return std::string(test.param == sweep::plain ? "plain" : "pixels");
                         });

}  // namespace
