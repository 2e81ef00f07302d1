// The steps of a sweep whose pivot is P1, decided from the exact path's
// cosines and sines, against the exact path's construction of each step
// (the x87, or its software copy, as the oracle).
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
#include "geometry/construction.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_pivot.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "sweep_pixels.h"

namespace {

// Every step of a sweep at the given step: those decided agree with the
// exact path; returns the number decided (or -1 after a difference).
long decided_as_exact(const point_table& P, double step, int lanes, std::string* failure)
{
    world_point F;
    if (!intersect_lines(P[2], P[5], P[1], P[4], &F))
        return 0;
    pivot_shape pivot;
    find_pivot_shape(P, F, &pivot);
    if (!pivot.active)
        return 0;
    allow_decision_lanes(lanes);
    // The sweep's own angles.
    static angle_plan plan;
    plan_angles(step, &plan);
    const int n = static_cast<int>(plan.steps);
    std::vector<double> t(n), c(n), s(n);
    fill_angles(plan, 0, n, t.data());
    for (int i = 0; i < n; ++i)
        sweep_direction(t[i], &c[i], &s[i]);
    std::vector<int8_t> outcome(n);
    std::vector<int16_t> column(n), row(n);
    decide_pivot_steps(P, F, pivot, c.data(), s.data(), n, outcome.data(), column.data(), row.data());
    allow_decision_lanes(4);
    return decided_agreeing(
        outcome.data(), column.data(), row.data(), n,
        [&](int i, int16_t* px, int16_t* py) {
            construction_step k;
            construction_at(P, t[i], &k);
            return k.has_X && screen_map(k.X.x, k.X.y, px, py);
        },
        [&](int i, bool plots, int16_t px, int16_t py) {
            construction_step k;
            construction_at(P, t[i], &k);
            char text[400];
            std::snprintf(text, sizeof text, "t %.17g: exact %d (%d, %d) G (%a, %a) X (%a, %a); decided %d (%d, %d)",
                          t[i], plots, px, py, k.G.x, k.G.y, k.X.x, k.X.y, outcome[i], column[i], row[i]);
            return std::string(text);
        },
        failure);
}

TEST(SweepPivot, LinePairsDecidedAsTheExactPath)
{
    const point_table cases[] = {
        {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}},
        {{0, 0}, {1, 0.5}, {-1, 0.5}, {0, 1.5}, {0, -0.5}, {2, 0.5}},
        {{0, 0}, {1, 1}, {-1, 1}, {0, 2}, {0, 0}, {2, 1}},
        {{0, 0}, {1.3, 0.62}, {-0.74, 0.62}, {0.2, 1.5}, {0.4, -1.1}, {2.2, 0.62}},
        // P3 to the right: the double above P1.x puts X above the row.
        {{0, 0}, {1, 0}, {-1, 0}, {2, 1}, {0, -1}, {2, 0}},
        {{0, 0}, {0.5, 0.5}, {-1, 0.5}, {1.5, 1.5}, {-0.5, -0.5}, {2, 0.5}},
    };
    for (const point_table& P : cases)
        for (int lanes : {4, 2, 1}) {
            std::string failure;
            const long decided = decided_as_exact(P, 0.01, lanes, &failure);
            EXPECT_GE(decided, 0) << failure;
            EXPECT_GT(decided, 35000) << lanes;
        }
}

// Line pairs whose pivot is P1 (the same doubles): P1 and P2 on a row
// with P5, P3 and P4 on a line through P1. P1.x at binade edges (1 and 2 -
// 2^-51: a neighbour's spacing halves or doubles), negative, small, large.
struct pivot_pair {
    point_table P;
};

std::vector<pivot_pair> pivot_pairs()
{
    const double xs[] = {1.0, 2.0 - 0x1p-51, 0.75, 1.3, -1.3, 3e-5, 3e5, 0x1p-400 * 3};
    const double ys[] = {0.0, 0.5, 0.62, -1.0, 7e-3};
    std::vector<pivot_pair> out;
    for (double x : xs)
        for (double y : ys) {
            // P3 and P4 off P1 by whole units too (P1P3's extents exact
            // doubles, of few bits where P1 has few).
            const pivot_pair cases[] = {
                {{{0, 0}, {x, y}, {x - 2.3, y}, {x - 0.8, y + 1.1}, {x + 0.4, y - 0.55}, {x + 1.7, y}}},
                {{{0, 0}, {x, y}, {x - 2, y}, {x + 1, y + 1}, {x - 0.5, y - 0.5}, {x + 1.5, y}}},
            };
            for (const pivot_pair& c : cases) {
                world_point F;
                if (intersect_lines(c.P[2], c.P[5], c.P[1], c.P[4], &F) && F.x == c.P[1].x && F.y == c.P[1].y)
                    out.push_back(c);
            }
        }
    return out;
}

// G against intersect_lines itself, for directions of every kind: the
// sweep's, random unit vectors, and doubles whose sum with F is a tie at 53
// bits or within a few 64-bit units of one (the double rounding of M), and
// M's near P1 (den small, ties of den).
TEST(SweepPivot, GAsIntersectLines)
{
    std::mt19937_64 rng(24);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    long certain = 0, total = 0;
    const std::vector<pivot_pair> pairs = pivot_pairs();
    ASSERT_GE(pairs.size(), 40u);
    for (const pivot_pair& pair : pairs) {
        const point_table& P = pair.P;
        const world_point F = P[1];
        pivot_shape pivot;
        find_pivot_shape(P, F, &pivot);
        ASSERT_TRUE(pivot.active) << P[1].x << " " << P[1].y;
        for (int n = 0; n < 6000; ++n) {
            double c, s;
            const int kind = n % 6;
            if (kind == 0) {
                sweep_direction(n * 0.06, &c, &s);
            } else if (kind == 1) {
                c = unit(rng);
                s = unit(rng);
            } else if (kind <= 3) {
                // 2c + F.x at or about a midpoint of the doubles: c a few
                // 64-bit units off half an ulp of the sum.
                c = unit(rng);
                s = unit(rng);
                const double sum = 2 * c + F.x;
                const double half = (std::nextafter(sum, HUGE_VAL) - sum) / 2;
                const double off = kind == 2 ? 0 : std::ldexp(half, -10) * static_cast<double>(rng() % 7 - 3);
                c = (sum + half + off - F.x) / 2;
                if (n % 2)
                    std::swap(c, s);
            } else if (kind == 4) {
                // Few bits: exact sums and products, ties of den.
                c = static_cast<double>(rng() % 64) / 32 - 1;
                s = static_cast<double>(rng() % 64) / 32 - 1;
            } else {
                // M near F: den below or about 1e-8.
                c = unit(rng) * 1e-8;
                s = unit(rng) * 1e-8;
            }
            world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
            world_point expected;
            const int has = intersect_lines(P[1], P[3], F, M, &expected);
            world_point G;
            const int got = pivot_turning_g(pivot, F, c, s, &G);
            ++total;
            if (got == 0)
                continue;
            ++certain;
            ASSERT_EQ(got == 1, has == 1) << "c " << c << " s " << s << " P1 " << P[1].x << " " << P[1].y;
            if (got == 1) {
                ASSERT_TRUE(same_bits(G.x, expected.x) && same_bits(G.y, expected.y))
                    << std::hexfloat << "c " << c << " s " << s << " P1 " << P[1].x << " " << P[1].y << ": " << G.x
                    << " " << G.y << " vs " << expected.x << " " << expected.y;
            }
        }
    }
    // Nearly every direction is decided.
    EXPECT_GT(certain, total * 9 / 10);
}

// The interval of X.x holding a row, found once per pass, against X's row
// from intersect_lines(P2, G, P4, H) for random H, each of G's choices.
TEST(SweepPivot, RowIntervalsAsIntersectLines)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> plane(-40.0, 40.0);
    for (const pivot_pair& pair : pivot_pairs()) {
        const point_table& P = pair.P;
        pivot_shape pivot;
        find_pivot_shape(P, P[1], &pivot);
        for (int k = 0; k < 3; ++k) {
            if (!pivot.row_from_line_a[k])
                continue;
            long inside = 0;
            for (int n = 0; n < 400; ++n) {
                // H near the row's line on either side, and far.
                const world_point H = {plane(rng), n % 2 ? P[2].y + plane(rng) * 1e-14 : plane(rng)};
                world_point X;
                if (!intersect_lines(P[2], {pivot.gx[k], pivot.gy[k]}, P[4], H, &X))
                    continue;
                int16_t px = 0, py = 0;
                const bool has = screen_map(0.0, X.y, &px, &py);
                for (const pivot_rows& r : pivot.rows[k])
                    if (r.low <= X.x && X.x <= r.high) {
                        ++inside;
                        ASSERT_EQ(r.exists, has) << k << " " << X.x;
                        if (has) {
                            ASSERT_EQ(r.row, py) << std::hexfloat << k << " X " << X.x << " " << X.y;
                        }
                    }
            }
            EXPECT_GT(inside, 300) << k;
        }
    }
}

// The pass's pixels on random line pairs through P1 on a pixel row (as
// clicked), against the exact path, in both widths.
TEST(SweepPivot, ClickedLinePairsDecidedAsTheExactPath)
{
    std::mt19937_64 rng(2412);
    long active = 0;
    for (int n = 0; n < 40; ++n) {
        auto at = [&](int column, int row) { return pixel_to_world(static_cast<int16_t>(column), static_cast<int16_t>(row)); };
        const int row = static_cast<int>(rng() % 400) + 20, c1 = static_cast<int>(rng() % 600) + 20;
        const int dc = static_cast<int>(rng() % 40) + 5, dr = static_cast<int>(rng() % 40) + 5;
        point_table P = {{0, 0}, at(c1, row), at(c1 - 3 * dc, row), at(c1 - dc, row - dr), at(c1 + 2 * dc, row + 2 * dr),
                         at(c1 + 2 * dc + 7, row)};
        std::string failure;
        const long decided = decided_as_exact(P, 0.05, n % 3 == 0 ? 4 : n % 3 == 1 ? 2 : 1, &failure);
        ASSERT_GE(decided, 0) << failure;
        active += decided > 0;
    }
    EXPECT_GT(active, 10);
}

// The exact path's step for a direction (c, s) of any doubles: the pixel
// in *px, *py and X in *X where it plots one.
bool exact_pixel(const point_table& P, world_point F, double c, double s, world_point* X, int16_t* px, int16_t* py)
{
    const world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
    world_point G, H;
    return intersect_lines(P[1], P[3], F, M, &G) && intersect_lines(F, M, P[3], P[5], &H) &&
           intersect_lines(P[2], G, P[4], H, X) && screen_map(X->x, X->y, px, py);
}

// Directions whose X.x lies on either side of each end of the row
// intervals, a fraction of a unit in the last place apart: decided as the
// exact path, or not at all.
TEST(SweepPivot, RowIntervalEndsAsTheExactPath)
{
    std::mt19937_64 rng(5);
    long near_end = 0;
    for (const pivot_pair& pair : pivot_pairs()) {
        const point_table& P = pair.P;
        const world_point F = P[1];
        pivot_shape pivot;
        find_pivot_shape(P, F, &pivot);
        auto x_at = [&](double a) {
            world_point X = {__builtin_nan(""), 0};
            int16_t px, py;
            exact_pixel(P, F, std::cos(a), std::sin(a), &X, &px, &py);
            return X.x;
        };
        for (int k = 0; k < 3; ++k)
            for (const pivot_rows& r : pivot.rows[k])
                for (double end : {r.low, r.high}) {
                    if (!std::isfinite(end) || std::fabs(end) > 1e3)
                        continue;
                    // An angle where X.x passes the end, by bisection.
                    double a0 = -1, a1 = -1;
                    for (int j = 0; j < 4000 && a1 < 0; ++j) {
                        const double u = j * (M_PI / 4000), v = (j + 1) * (M_PI / 4000);
                        if ((x_at(u) - end) * (x_at(v) - end) < 0) {
                            a0 = u;
                            a1 = v;
                        }
                    }
                    if (a1 < 0)
                        continue;
                    for (int j = 0; j < 80; ++j) {
                        const double m = (a0 + a1) / 2;
                        ((x_at(a0) - end) * (x_at(m) - end) <= 0 ? a1 : a0) = m;
                    }
                    // Angles about it where X.x (which G's choice moves by a
                    // few units in the last place) lies within four units of the end.
                    const double slope = (x_at(a1 + 1e-9) - x_at(a1 - 1e-9)) / 2e-9;
                    const double unit = std::nextafter(std::fabs(end), HUGE_VAL) - std::fabs(end);
                    const double da = std::fabs(unit / slope);
                    std::vector<double> c, sn;
                    for (int j = 0; j < 20000 && c.size() < 400; ++j) {
                        const double a = a1 + da * (static_cast<double>(rng() % 4001) - 2000);
                        const double x = x_at(a);
                        if (std::fabs(x - end) <= 4 * unit) {
                            c.push_back(std::cos(a));
                            sn.push_back(std::sin(a));
                        }
                    }
                    const int n = static_cast<int>(c.size());
                    for (int lanes : {4, 2, 1}) {
                        allow_decision_lanes(lanes);
                        std::vector<int8_t> outcome(n);
                        std::vector<int16_t> column(n), row(n);
                        decide_pivot_steps(P, F, pivot, c.data(), sn.data(), n, outcome.data(), column.data(),
                                           row.data());
                        for (int j = 0; j < n; ++j) {
                            world_point X;
                            int16_t px = 0, py = 0;
                            const bool plots = exact_pixel(P, F, c[j], sn[j], &X, &px, &py);
                            near_end += std::fabs(X.x - end) <= unit;
                            if (outcome[j] == step_undecided)
                                continue;
                            ASSERT_EQ(plots, outcome[j] == step_plots_pixel) << j;
                            if (plots) {
                                ASSERT_EQ(px, column[j]) << std::hexfloat << X.x << " " << end;
                                ASSERT_EQ(py, row[j]) << std::hexfloat << X.x << " " << X.y << " end " << end;
                            }
                        }
                    }
                    allow_decision_lanes(4);
                }
    }
    EXPECT_GT(near_end, 500);
}

// den just about a midpoint of the doubles, or a quarter unit below a power
// of two (where the spacing halves), the x87's roundings on either side:
// directions found by aiming D0 at such a target, and hand-made ones where
// D0 has more than 64 bits past a tie.
TEST(SweepPivot, GAsIntersectLinesWhereDenIsNearAMidpoint)
{
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> spread(-0.5, 0.5);
    long checked = 0;
    auto check = [&](const point_table& P, const pivot_shape& pivot, double c, double s) {
        const world_point F = P[1];
        const world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
        world_point expected, G;
        const int has = intersect_lines(P[1], P[3], F, M, &expected);
        const int got = pivot_turning_g(pivot, F, c, s, &G);
        if (got == 0)
            return ::testing::AssertionSuccess();
        ++checked;
        if ((got == 1) != (has == 1) || (got == 1 && !(same_bits(G.x, expected.x) && same_bits(G.y, expected.y))))
            return ::testing::AssertionFailure() << std::hexfloat << "c " << c << " s " << s << " P1 " << P[1].x;
        return ::testing::AssertionSuccess();
    };
    // (1,0) (-1,0) (0,1) (0,-1) (2,0): D0 = 2c + 2s exactly; past a tie by 2^-80.
    {
        const point_table P = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}};
        pivot_shape pivot;
        find_pivot_shape(P, P[1], &pivot);
        const double cs[][2] = {{0.75, 0x1p-54 + 0x1p-81}, {0.75, 0x1p-54 - 0x1p-81}, {0.75, -0x1p-54 - 0x1p-81},
                                {0.5 - 0x1p-54, 0x1p-55 + 0x1p-81}, {0.5 - 0x1p-54, 0x1p-55 - 0x1p-81},
                                {0.5 - 0x1p-54, 0x1p-55}, {0.75, 0x1p-54}};
        for (const auto& d : cs)
            EXPECT_TRUE(check(P, pivot, d[0], d[1]));
    }
    for (const pivot_pair& pair : pivot_pairs()) {
        const point_table& P = pair.P;
        pivot_shape pivot;
        find_pivot_shape(P, P[1], &pivot);
        const double dxa = pivot.dxa_high, dya = pivot.dya_high;
        for (double target : {1 - 0x1p-54, 0.75 + 0x1p-54, 2 - 0x1p-53, 0.5 - 0x1p-55}) {
            for (int n = 0; n < 20000; ++n) {
                const double dyb = spread(rng);
                const double dxb = (target + dyb * dxa) / dya;
                if (!std::isfinite(dxb) || std::fabs(dxb) > 4)
                    continue;
                ASSERT_TRUE(check(P, pivot, dxb / 2, dyb / 2));
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

}  // namespace
