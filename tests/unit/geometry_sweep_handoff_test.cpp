// The hand-off of a decided block against a step-by-step model: a step that
// plots hands its pixel on unless that is the pixel handed on just before.
// The blocks are drawn from a few pixels that agree in one byte of the
// column or row (256 apart) or differ by one, in runs as long as the
// sweep's, so that a run passed over wrongly shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/sweep_handoff.h"

namespace {

struct last_pixel {
    bool have;
    int16_t x, y;
};

// The steps from i to end that hand a pixel on, one at a time.
std::vector<int> model_steps(const sweep_block& b, int i, int end, last_pixel last)
{
    std::vector<int> steps;
    for (; i < end; ++i) {
        if (b.outcome[i] != step_plots_pixel)
            continue;
        if (!last.have || b.column[i] != last.x || b.row[i] != last.y)
            steps.push_back(i);
        last = {true, b.column[i], b.row[i]};
    }
    return steps;
}

struct pixel_value {
    int16_t x, y;
};

// A block of runs of one pixel, each step plotting or not.
void random_block(std::mt19937_64& random, sweep_block* b)
{
    static const pixel_value pixels[] = {{100, 50},  {356, 50},     {100, 306}, {-156, 50}, {101, 50},
                                         {100, 51},  {356, 306},    {0, 0},     {-32768, 0}, {0, -32768},
                                         {256, 256}, {-32768, -32768}};
    const int kinds = static_cast<int>(std::size(pixels));
    int i = 0;
    while (i < block_steps) {
        const int length = std::uniform_int_distribution<int>(1, 40)(random);
        const pixel_value p = pixels[std::uniform_int_distribution<int>(0, random() % 3 == 0 ? kinds - 1 : 1)(random)];
        const int plots = std::uniform_int_distribution<int>(0, 3)(random);  // 0: none, 3: every step, else some
        for (int k = 0; k < length && i < block_steps; ++k, ++i) {
            b->column[i] = p.x;
            b->row[i] = p.y;
            const bool plot = plots == 3 || (plots != 0 && random() % 4 != 0);
            b->outcome[i] = plot ? step_plots_pixel : step_plots_nothing;
        }
    }
}

TEST(SweepHandoff, FreshStepsAsTheModel)
{
    std::mt19937_64 random(20261230);
    static sweep_block b;
    int16_t fresh[block_steps];
    for (int trial = 0; trial < 20000; ++trial) {
        random_block(random, &b);
        const int i = std::uniform_int_distribution<int>(0, block_steps)(random);
        const int end = std::uniform_int_distribution<int>(i, block_steps)(random);
        const last_pixel last = {random() % 4 != 0, b.column[0], b.row[0]};
        const int count = fresh_steps(b, i, end, last.have, last.x, last.y, fresh);
        const std::vector<int> expected = model_steps(b, i, end, last);
        ASSERT_EQ(std::vector<int>(fresh, fresh + count), expected) << "trial " << trial << " steps " << i << " to " << end;
    }
}

// Blocks of one pixel, every step plotting, with one step elsewhere: a
// pixel 256 columns or rows away, or none handed on before.
TEST(SweepHandoff, OnePixelBlocksWithOneStepElsewhere)
{
    const struct {
        int step;  // the step elsewhere, -1: none
        pixel_value elsewhere;
        last_pixel last;
    } cases[] = {
        {-1, {0, 0}, {false, 100, 50}}, {-1, {0, 0}, {true, 100, 50}}, {-1, {0, 0}, {true, 356, 50}},
        {0, {356, 50}, {true, 100, 50}}, {7, {100, 306}, {true, 100, 50}}, {8, {356, 306}, {false, 100, 50}},
        {15, {-156, 50}, {true, 100, 50}}, {16, {100, -206}, {true, 100, 50}}, {127, {356, 50}, {true, 100, 50}},
    };
    static sweep_block b;
    int16_t fresh[block_steps];
    for (const auto& c : cases) {
        for (int i = 0; i < block_steps; ++i) {
            b.column[i] = i == c.step ? c.elsewhere.x : int16_t{100};
            b.row[i] = i == c.step ? c.elsewhere.y : int16_t{50};
            b.outcome[i] = step_plots_pixel;
        }
        const int count = fresh_steps(b, 0, block_steps, c.last.have, c.last.x, c.last.y, fresh);
        EXPECT_EQ(std::vector<int>(fresh, fresh + count), model_steps(b, 0, block_steps, c.last)) << "step " << c.step;
    }
}

TEST(SweepHandoff, ListedVisitsAsTheModel)
{
    std::mt19937_64 random(1230);
    static sweep_block b;
    for (int trial = 0; trial < 20000; ++trial) {
        random_block(random, &b);
        const int n = random() % 2 == 0 ? block_steps : std::uniform_int_distribution<int>(0, block_steps)(random);
        list_visits(&b, n);
        const std::vector<int> expected = model_steps(b, 0, n, {false, 0, 0});
        ASSERT_EQ(std::vector<int>(b.visit_step, b.visit_step + b.visits), expected) << "trial " << trial;
    }
}

}  // namespace
