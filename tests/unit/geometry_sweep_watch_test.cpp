// The caller's looks during a sweep: every interval steps, with the angle the
// sweep goes on at, the same from both sweeps, inside the angle table and
// past it; a look that says stop ends the sweep there.
#include <gtest/gtest.h>

#include <vector>

#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/tracing.h"
#include "sweep_pixels.h"

namespace {

struct look_log {
    std::vector<int64_t> steps;
    std::vector<double> angles;
    int64_t stop_at = -1;
};

bool log_look(int64_t steps, double next_angle, void* context)
{
    auto* log = static_cast<look_log*>(context);
    log->steps.push_back(steps);
    log->angles.push_back(next_angle);
    return steps == log->stop_at;
}

void ignore_point(world_point, void*) {}
void ignore_pixel(int16_t, int16_t, void*) {}

const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

TEST(SweepWatch, LooksComeEveryIntervalWithTheNextAngle)
{
    const struct {
        double step;
        int64_t interval;
    } cases[] = {{0.01, 50}, {0.01, 4096}, {0.002, 4096}, {0.002, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        SCOPED_TRACE(c.interval);
        reset_program_values();
        angle_step = c.step;

        look_log plain, pixels;
        sweep_watch watch = {log_look, &plain, c.interval};
        const int64_t steps = sweep_conic(ellipse, ignore_point, nullptr, &watch);
        watch.context = &pixels;
        EXPECT_EQ(sweep_conic_pixels(ellipse, ignore_pixel, nullptr, &watch), steps);
        EXPECT_EQ(plain.steps, pixels.steps);
        EXPECT_EQ(plain.angles, pixels.angles);
        ASSERT_EQ(static_cast<int64_t>(plain.steps.size()), steps / c.interval);
        // The angle after k steps, summed in long double and rounded at each
        // step as the sweep's doubles are.
        long double t = 0;
        int64_t k = 0;
        for (size_t i = 0; i < plain.steps.size(); ++i) {
            EXPECT_EQ(plain.steps[i], static_cast<int64_t>(i + 1) * c.interval);
            while (k < plain.steps[i]) {
                t = static_cast<long double>(static_cast<double>(t + static_cast<long double>(c.step)));
                ++k;
            }
            ASSERT_EQ(plain.angles[i], static_cast<double>(t)) << "look " << i;
        }
    }
    reset_program_values();
}

// The steps and the pixels up to the look that stops, the same from both
// sweeps: at looks far apart, and at every one of the first steps, so that
// some stop falls where the next step plots a new pixel.
TEST(SweepWatch, LookSaysStop)
{
    reset_program_values();
    struct stop_case {
        int64_t stop, interval;
    };
    std::vector<stop_case> cases = {{100, 50}, {4096 * 3, 4096}, {4096 * 5 + 3, 1}};
    for (int64_t stop = 1; stop <= 200; ++stop)
        cases.push_back({stop, 1});
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.stop);
        look_log plain, pixels;
        plain.stop_at = pixels.stop_at = c.stop;
        std::vector<pixel> expected, got;
        sweep_watch watch = {log_look, &plain, c.interval};
        EXPECT_EQ(sweep_conic(ellipse, collect_mapped, &expected, &watch), c.stop);
        watch.context = &pixels;
        EXPECT_EQ(sweep_conic_pixels(ellipse, collect_pixel, &got, &watch), c.stop);
        ASSERT_TRUE(got == expected);
    }
}

}  // namespace
