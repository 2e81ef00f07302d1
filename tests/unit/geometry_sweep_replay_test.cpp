// The replayed steps against the exact path's own construction of each
// step (the x87, or its software copy under qemu and in the page, as the
// oracle): every step the replay decides plots what the exact path plots,
// and every crossing it finds has the exact path's bits.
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
#include "geometry/sweep_replay.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "sweep_pixels.h"

namespace {

struct replay_case {
    const char* name;
    point_table P;
    int least_percent;           // of the steps decided
    int least_percent_followed;  // likewise, the roundings followed
};

const replay_case cases[] = {
    {"worked_example", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}, 85, 99},
    // X on a pixel column, G and H's last bits deciding the side.
    {"lines_column_x0.62", {{0, 0}, {0.62, 1.3}, {0.62, -0.74}, {1.5, 0.2}, {-1.1, 0.4}, {0.62, 2.2}}, 90, 99},
    // X on a pixel row through the pivot P5.
    {"lines_row_through_p4", {{0, 0}, {1, 0}, {0.5, 1}, {-1, 1.5}, {-1, 0}, {2, 0}}, 92, 99},
    // The pivot P5 on P3P5 at x = 0: H is P5, num64 a zero.
    {"lines_column_through_p4", {{0, 0}, {0, 1}, {1, 0.5}, {1.5, -1}, {0, -1}, {0, 2}}, 90, 99},
    // Likewise, but dx x3 of more than 64 bits: T1 and T2 round apart.
    {"lines_column_long_x3", {{0, 0}, {0, 1}, {1, 0.5}, {0.62, -1}, {0, -1}, {0, 2}}, 0, 50},
    // E C of more than 64 bits: T1 rounds twice where dx is short.
    {"lines_column_long_e_c", {{0, 0}, {0, 1}, {1, 0.5}, {0.62, 2.3}, {0, -1}, {0, 2}}, 0, 95},
    // The pivot P5 on the row P3P5, away from x = 0: num is no zero.
    {"lines_row_through_p5", {{0, 0}, {0, 1}, {0.5, 2}, {-1, 0}, {2, -1}, {1, 0}}, 0, 99},
    // P3 = P4 and the pivot on P1P3 at x = 0: G is the pivot, num64 a zero.
    {"coincident_pivot_short", {{0, 0}, {-2, 0}, {-1, -1}, {2, 2}, {2, 2}, {1, 3}}, 70, 99},
    // Likewise (the pivot P3), but dx x1 of more than 64 bits: T1 and T3
    // round apart.
    {"coincident_pivot_long_x1", {{0, 0}, {-0.62, 0}, {-1, 1}, {0, 3}, {0, 3}, {1, 5}}, 0, 40},
    // P1, P3 and P5 on y = 0: G = H = X up to rounding, H's and X's y
    // rounding noise about the row's edge.
    {"lines_p1_p3_p5_on_a_row", {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}}, 0, 99},
    // Likewise on x = 0.62: G's and H's fixed line upright, their length
    // test uncertain where the turning line is within 1e-8 of upright too.
    {"lines_p1_p3_p5_on_a_column", {{0, 0}, {0.62, 1.3}, {1.5, 0.2}, {0.62, -0.74}, {-1.1, 0.4}, {0.62, 2.2}}, 95, 99},
    // P3 = P4: X is P5 up to rounding, a corner of four pixels.
    {"coincident_p3_p4", {{0, 0}, {-2, 0}, {-2, 1}, {0, 1}, {0, 1}, {1, -2}}, 90, 99},
    {"lines_row_y0", {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}}, 40, 99},
    {"coincident_points", {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 1}}, 0, 40},
    {"hyperbola", {{0, 0}, {1, 1}, {2, 0.5}, {-1, -1}, {0.5, 2}, {-2, -0.5}}, 65, 99},
    {"tiny_conic", {{0, 0}, {0, 0}, {0.001, 0}, {0, 0.001}, {0.001, 0.001}, {0.0005, 0.0012}}, 80, 99},
    {"huge_conic", {{0, 0}, {-2e5, 0}, {-2e5, 1e5}, {0, -2e5}, {0, 1e5}, {1e5, -2e5}}, 88, 95},
    {"nearly_collinear", {{0, 0}, {-2, -1e-6}, {-1, 1e-6}, {0, 0}, {1, 2e-6}, {2, -1e-6}}, 0, 99},
    {"far_pivot", {{0, 0}, {1e30, 0}, {0, 1e30}, {-1e30, 0}, {0, -1e30}, {7e29, 7e29}}, 0, 99},
};

// The sweep's own directions at step 0.01, random ones, and cosines of 4
// bits (dx of 5 bits about a pivot at x = 0, where item 5b's products fit
// 64 bits though the fixed factors are long), a multiple of 4.
void directions(std::vector<double>* c, std::vector<double>* s)
{
    sweep_and_random_directions(11, c, s);
    // Within 1e-8 of upright: a turning line's length test uncertain.
    for (double ck : {4e-9, -4e-9, 6e-9, -6e-9}) {
        c->insert(c->end(), {ck, ck});
        s->insert(s->end(), {1.0, -1.0});
    }
    for (int k = -15; k <= 15; ++k) {
        const double ck = k / 16.0, sk = std::sqrt(1 - ck * ck);
        c->insert(c->end(), {ck, ck});
        s->insert(s->end(), {sk, -sk});
    }
    pad_directions(c, s);
}

TEST(SweepReplay, StepsDecidedAsTheExactPath)
{
    std::vector<double> c, s;
    directions(&c, &s);
    const int n = static_cast<int>(c.size());
    const bool follows = replay_follows;
    for (const replay_case& k : cases) {
        world_point F;
        ASSERT_TRUE(intersect_lines(k.P[2], k.P[5], k.P[1], k.P[4], &F)) << k.name;
        ASSERT_TRUE(replay_holds(k.P, F)) << k.name;
        for (bool follow : {false, true})
            for (int lanes : {4, 2, 1}) {
                std::vector<int8_t> outcome(n);
                std::vector<int16_t> column(n), row(n);
                allow_decision_lanes(lanes);
                replay_follows = follow;
                replay_steps(k.P, F, c.data(), s.data(), n, outcome.data(), column.data(), row.data(), false);
                allow_decision_lanes(4);
                replay_follows = follows;
                std::string failure;
                const long decided = decided_agreeing(
                    outcome.data(), column.data(), row.data(), n,
                    [&](int i, int16_t* px, int16_t* py) { return exact_pixel(k.P, F, c[i], s[i], px, py); },
                    [&](int i, bool plots, int16_t px, int16_t py) {
                        char text[300];
                        std::snprintf(text, sizeof text, "c %a s %a: exact %d (%d, %d); decided %d (%d, %d)", c[i],
                                      s[i], plots, px, py, outcome[i], column[i], row[i]);
                        return std::string(text);
                    },
                    &failure);
                const std::string what = std::string(k.name) + " " + std::to_string(lanes) + " lanes, follow " +
                                         std::to_string(follow);
                EXPECT_GE(decided, 0) << what << ": " << failure;
                EXPECT_GE(decided * 100, static_cast<long>(n) * (follow ? k.least_percent_followed : k.least_percent))
                    << what << ": " << static_cast<double>(decided) * 100.0 / n << " %";
            }
    }
}

// Every G and H the replay finds has the exact path's bits (zeros' signs
// aside), and every one it finds missing is.
TEST(SweepReplay, TurningsAsIntersectLines)
{
    std::vector<double> c, s;
    directions(&c, &s);
    const int n = static_cast<int>(c.size());
    std::vector<int8_t> g_state(n), h_state(n);
    std::vector<world_point> G(n), H(n);
    for (const replay_case& k : cases) {
        world_point F;
        ASSERT_TRUE(intersect_lines(k.P[2], k.P[5], k.P[1], k.P[4], &F)) << k.name;
        for (int lanes : {4, 2, 1}) {
            allow_decision_lanes(lanes);
            replay_turning_points(k.P, F, c.data(), s.data(), n, g_state.data(), G.data(), h_state.data(), H.data());
            allow_decision_lanes(4);
            int wrong = 0;
            for (int i = 0; i < n && wrong < 3; ++i) {
                const world_point M = {rounded(wide(c[i]) * 2.0f + F.x), rounded(wide(s[i]) * 2.0f + F.y)};
                world_point eg, eh;
                const bool has_g = intersect_lines(k.P[1], k.P[3], F, M, &eg) != 0;
                const bool has_h = intersect_lines(F, M, k.P[3], k.P[5], &eh) != 0;
                const auto agrees = [](int8_t state, bool has, world_point e, world_point r) {
                    return state == 0 || (state == 2 && !has) || (state == 1 && has && e.x == r.x && e.y == r.y);
                };
                if (!agrees(g_state[i], has_g, eg, G[i]) || !agrees(h_state[i], has_h, eh, H[i])) {
                    ++wrong;
                    ADD_FAILURE() << k.name << " " << lanes << " lanes, c " << c[i] << " s " << s[i] << ": G "
                                  << int{g_state[i]} << " " << G[i].x << " " << G[i].y << " exact " << eg.x << " "
                                  << eg.y << "; H " << int{h_state[i]} << " " << H[i].x << " " << H[i].y
                                  << " exact " << eh.x << " " << eh.y;
                }
            }
        }
    }
}

// Random lines over many magnitudes, nearly parallel, nearly vertical, short
// and through shared points: every certain crossing is intersect_lines'.
TEST(SweepReplay, CrossingsAsIntersectLines)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-30, 30), kind(0, 6);
    long certain = 0, total = 0;
    for (int i = 0; i < 200000; ++i) {
        const double m = std::ldexp(1.0, scale(rng));
        world_point p[4];
        for (world_point& q : p)
            q = {unit(rng) * m, unit(rng) * m};
        switch (kind(rng)) {
        case 1:  // nearly parallel
            p[3] = {p[2].x + (p[1].x - p[0].x) * (1 + unit(rng) * 1e-9), p[2].y + (p[1].y - p[0].y)};
            break;
        case 2:  // line a nearly vertical, y from line b
            p[1].x = p[0].x + unit(rng) * 1e-8;
            break;
        case 3:  // both nearly vertical
            p[1].x = p[0].x + unit(rng) * 2e-8;
            p[3].x = p[2].x + unit(rng) * 2e-8;
            break;
        case 4:  // a shared point: the crossing is a1 up to rounding
            p[2] = p[0];
            break;
        case 5:  // short lines about the length test
            p[1] = {p[0].x + unit(rng) * 1e-8, p[0].y + unit(rng) * 1e-8};
            p[3] = {p[2].x + unit(rng) * 1e-8, p[2].y};
            break;
        case 6:  // y from a slope of 21 bits, cancelling y1: the product has more than 64
            p[0] = {0, 1};
            p[1] = {0x1p20, 1 - (0x1p20 + 1)};
            p[2] = {-5, unit(rng) * 1e-3};
            p[3] = {5, unit(rng) * 1e-3};
            break;
        default:
            break;
        }
        world_point exact, got;
        const int has = intersect_lines(p[0], p[1], p[2], p[3], &exact);
        const int r = replay_intersection(p[0], p[1], p[2], p[3], &got);
        ++total;
        if (r == 0)
            continue;
        ++certain;
        ASSERT_EQ(r == 1, has == 1) << std::hexfloat << p[0].x << " " << p[0].y << " " << p[1].x << " " << p[1].y
                                    << " " << p[2].x << " " << p[2].y << " " << p[3].x << " " << p[3].y;
        if (r == 1) {
            ASSERT_TRUE(same_bits(got.x, exact.x) && same_bits(got.y, exact.y))
                << std::hexfloat << p[0].x << " " << p[0].y << " " << p[1].x << " " << p[1].y << " " << p[2].x
                << " " << p[2].y << " " << p[3].x << " " << p[3].y << ": " << got.x << " " << got.y << " vs "
                << exact.x << " " << exact.y;
        }
    }
    EXPECT_GT(certain * 100, total * 65);
}

}  // namespace

namespace {

// Pixels about the edges, for x and y as doubles and for y within a radius
// (every double there maps alike): where certain, screen_map's.
TEST(SweepReplay, PixelsAsScreenMap)
{
    std::vector<double> values = {0.0, -0.0, 0x1p-63, -0x1p-63, 0x1p-58, -0x1p-58, 1e-300, -1e-300, 0.62, 1.0,
                                  -2.0, 655.0, -655.4, 1e6};
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> edge(-400, 400), ulps(-3, 3);
    for (int i = 0; i < 3000; ++i) {
        double v = edge(rng) / 50.0;
        for (int k = ulps(rng); k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? 1e9 : -1e9);
        values.push_back(v);
    }
    // 200 - 50 y within 2^-110 and 2^-97 of the tie of round64 below 200
    // (rows 199 and 200), an interval about it on both sides.
    const std::vector<double> near_ties = {0x1p-57 / 50, 0x1p-57 / 50 * (1 + 0x1p-40)};
    for (const bool follow : {false, true}) {
        long certain = 0;
        for (double x : values)
            for (double y : {0.26, -0x1p-60, x, near_ties[0], near_ties[1]}) {
                int16_t px = 0, py = 0, ex = 0, ey = 0;
                const int got = replay_screen_map(x, y, 0.0, follow, &px, &py);
                if (got == 0)
                    continue;
                certain += y != near_ties[0] && y != near_ties[1];
                const int16_t plots = screen_map(x, y, &ex, &ey);
                ASSERT_EQ(got == 1, plots == 1) << follow << std::hexfloat << " " << x << " " << y;
                if (plots) {
                    ASSERT_TRUE(px == ex && py == ey)
                        << follow << std::hexfloat << " " << x << " " << y << ": " << px << " " << py;
                }
            }
        // Followed, a point known exactly is certain, but for a near tie.
        if (follow)
            EXPECT_EQ(certain, static_cast<long>(values.size()) * 3);
        else
            EXPECT_GT(certain, static_cast<long>(values.size()) * 2);
        // y within a radius: the ends and the middle of the interval.
        for (const auto& ys : {values, near_ties})
            for (double y : ys)
                for (double radius : {0x1p-70, 0x1p-60, 1e-12}) {
                    int16_t px = 0, py = 0;
                    if (replay_screen_map(0.5, y, radius, follow, &px, &py) != 1)
                        continue;
                    for (double at : {y - radius, y, y + radius}) {
                        int16_t ex = 0, ey = 0;
                        ASSERT_TRUE(screen_map(0.5, at, &ex, &ey) && ey == py)
                            << follow << std::hexfloat << " " << y << " " << radius;
                    }
                }
    }
}

// den a tie only up to the x87's rounding of B C - D A: B C = 128 j + 64
// + 2^-6 exactly (j even), which round64 makes the midpoint itself, and
// round53 then the even neighbour below, where the exact value rounds up.
TEST(SweepReplay, DenRoundedTwice)
{
    std::mt19937_64 rng(9);
    std::uniform_int_distribution<int64_t> half(1LL << 29, (1LL << 30) - 1);
    int built = 0;
    for (int i = 0; i < 2000; ++i) {
        const double B = static_cast<double>(half(rng)), C = static_cast<double>(half(rng));
        const int64_t bc = static_cast<int64_t>(B) * static_cast<int64_t>(C);
        if (bc < (1LL << 59))
            continue;
        int64_t j = bc / 128;
        j -= j % 2;
        const int64_t k = bc - (128 * j + 64);
        ++built;
        // line a from (0, 0) to (1, B), line b from (0, 1) to (C, 1 + D):
        // den = B C - D, num = C.
        const double D = static_cast<double>(k) - 0x1p-6;
        world_point exact, got;
        const int has = intersect_lines({0, 0}, {1, B}, {0, 1}, {C, 1 + D}, &exact);
        const int r = replay_intersection({0, 0}, {1, B}, {0, 1}, {C, 1 + D}, &got);
        if (r == 0)
            continue;
        ASSERT_EQ(r == 1, has == 1);
        if (r == 1) {
            ASSERT_TRUE(same_bits(got.x, exact.x) && same_bits(got.y, exact.y)) << B << " " << C;
        }
    }
    EXPECT_GT(built, 100);
}

}  // namespace
