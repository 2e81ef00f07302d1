// The steps of a sweep whose pivot is so far out in x that the turning line
// is upright, decided from the exact path's cosines and sines, against the
// exact path's own construction of each step (the x87, or its software
// copy under qemu and in the page, as the oracle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/extended.h"
#include "base/screen_map.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_upright.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "sweep_pixels.h"

namespace {

// The directions c[i], s[i] decided in the given lanes: those decided agree
// with the exact path; returns the number decided (-1 after a difference).
long decided_as_exact(const point_table& P, const upright_shape& upright, world_point F, const std::vector<double>& c,
                      const std::vector<double>& s, int lanes, std::string* failure)
{
    const int n = static_cast<int>(c.size());
    std::vector<int8_t> outcome(n);
    std::vector<int16_t> column(n), row(n);
    allow_decision_lanes(lanes);
    decide_upright_steps(F, upright, c.data(), s.data(), n, outcome.data(), column.data(), row.data());
    allow_decision_lanes(4);
    return decided_agreeing(
        outcome.data(), column.data(), row.data(), n,
        [&](int i, int16_t* px, int16_t* py) { return exact_pixel(P, F, c[i], s[i], px, py); },
        [&](int i, bool plots, int16_t px, int16_t py) {
            char text[300];
            std::snprintf(text, sizeof text, "c %a s %a: exact %d (%d, %d); decided %d (%d, %d)", c[i], s[i], plots,
                          px, py, outcome[i], column[i], row[i]);
            return std::string(text);
        },
        failure);
}

struct upright_case {
    const char* name;
    point_table P;
    bool active;
};

// F = P2P5 meets P1P4: (2 P4.x, 2) for these points, so P4.x and P5.x set
// how far; the path holds from |F.x| = 2^56 on.
const upright_case cases[] = {
    {"far_in_x", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {1e18, 1}, {1e18, 1.5}}, true},
    {"far_to_the_left", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {-1e18, 1}, {-1e18, 1.5}}, true},
    {"a_power_of_two", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {0x1p56, 1}, {0x1p56, 1.5}}, true},
    {"at_the_threshold", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {0x1p55, 1}, {0x1p55, 1.5}}, true},
    // F.y = 0: M.y - F.y is 2s, so near 0 degrees the turning line meets
    // P1P3 (1e18 long in x) but not P3P5 (256).
    {"h_missing_where_g_is", {{0, 0}, {0, -1}, {0, 1}, {1e18 - 256, 3}, {1e18, -0.5}, {1e18, 0.5}}, true},
    {"p3_elsewhere", {{0, 0}, {0.5, -0.25}, {-1, 1}, {2.3, 0.7}, {3e17, 1.2}, {3e17, -1.3}}, true},
    // Below it M.x moves with the cosine: the plain decisions.
    {"not_far_enough", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {0x1.8p51, 1}, {0x1.8p51, 1.5}}, false},
    // P3P5 upright as well: H's y would come from the turning line.
    {"p3_p5_upright", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {1e18, 1}, {1, 1.5}}, false},
};

// The sweep's own directions at step 0.01, random ones, and sines about
// where G's and H's |den| cross 1e-8 (no G or no H on one side); a
// multiple of 4 of them.
void directions(const point_table& P, std::vector<double>* c, std::vector<double>* s)
{
    sweep_and_random_directions(5, c, s);
    for (double edge :
         {1e-8 / std::fabs(rounded(wide(P[3].x) - P[1].x)), 1e-8 / std::fabs(rounded(wide(P[5].x) - P[3].x))})
        for (int i = -64; i < 64; ++i)
            for (double sign : {1.0, -1.0}) {
                c->push_back(sign);
                s->push_back(sign * (edge / 2) * (1 + i * 0x1p-50));
            }
    pad_directions(c, s);
}

TEST(SweepUpright, StepsDecidedAsTheExactPath)
{
    for (const upright_case& k : cases) {
        world_point F;
        ASSERT_TRUE(intersect_lines(k.P[2], k.P[5], k.P[1], k.P[4], &F)) << k.name;
        upright_shape upright;
        find_upright_shape(k.P, F, &upright);
        ASSERT_EQ(upright.active, k.active) << k.name << " F.x " << F.x;
        if (!k.active)
            continue;
        std::vector<double> c, s;
        directions(k.P, &c, &s);
        for (int lanes : {4, 2, 1}) {
            std::string failure;
            const long decided = decided_as_exact(k.P, upright, F, c, s, lanes, &failure);
            EXPECT_GE(decided, 0) << k.name << " " << lanes << " lanes: " << failure;
            EXPECT_GT(decided, static_cast<long>(c.size()) * 97 / 100) << k.name << " " << lanes << " lanes";
        }
    }
}

// G and H where their choice is certain, bit for bit those of intersect_lines.
TEST(SweepUpright, GAndHAsIntersectLines)
{
    for (const upright_case& k : cases) {
        world_point F;
        ASSERT_TRUE(intersect_lines(k.P[2], k.P[5], k.P[1], k.P[4], &F));
        upright_shape upright;
        find_upright_shape(k.P, F, &upright);
        if (!upright.active)
            continue;
        std::vector<double> c, s;
        directions(k.P, &c, &s);
        long certain = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            const world_point M = {rounded(wide(c[i]) * 2.0f + F.x), rounded(wide(s[i]) * 2.0f + F.y)};
            world_point exact_g, exact_h, G, H;
            const int has_g = intersect_lines(k.P[1], k.P[3], F, M, &exact_g);
            const int has_h = intersect_lines(F, M, k.P[3], k.P[5], &exact_h);
            const int got_g = pivot_turning_g(upright.g, F, c[i], s[i], &G);
            const int got_h = pivot_turning_g(upright.h, F, c[i], s[i], &H);
            if (got_g != 0) {
                ++certain;
                ASSERT_EQ(got_g == 1, has_g == 1) << k.name << std::hexfloat << " s " << s[i];
                if (got_g == 1) {
                    ASSERT_TRUE(same_bits(G.x, exact_g.x) && same_bits(G.y, exact_g.y))
                        << k.name << std::hexfloat << " c " << c[i];
                }
            }
            if (got_h != 0) {
                ASSERT_EQ(got_h == 1, has_h == 1) << k.name << std::hexfloat << " s " << s[i];
                if (got_h == 1) {
                    ASSERT_TRUE(same_bits(H.x, exact_h.x) && same_bits(H.y, exact_h.y))
                        << k.name << std::hexfloat << " c " << c[i];
                }
            }
        }
        EXPECT_GT(certain, static_cast<long>(c.size()) * 97 / 100) << k.name;
    }
}

}  // namespace
