// The bound of the plain-double evaluation (sweep_decide.h) against the
// exact evaluation, node by node; and the decisions (sweep_vector.h) driven at the
// exact path's decision boundaries: directions found by bisection where the
// exact step's outcome changes (pixel edges, the 1e-8 thresholds of den,
// of the length test and of the x extents), probed at 1 to 2^32 units in the
// last place on each side. Every decided step must agree with the exact
// path, and enough of them must be decided that a path deciding nothing
// fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "base/extended.h"
#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/sweep_decide.h"
#include "geometry/sweep_scalar_lane.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"

namespace {

// The exact step at t degrees, written from the construction: which of
// the three intersections exist, and the pixel.
struct trail {
    int stage;  // 0 no G, 1 no H, 2 no X, 3 X without pixel, 4 pixel
    int16_t px, py;
    bool operator==(const trail&) const = default;
};

trail exact_trail(const point_table& P, world_point F, double t)
{
    double c, s;
    sweep_direction(t, &c, &s);
    const world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
    world_point G, H, X;
    trail r = {0, 0, 0};
    if (!intersect_lines(P[1], P[3], F, M, &G))
        return r;
    r.stage = 1;
    if (!intersect_lines(F, M, P[3], P[5], &H))
        return r;
    r.stage = 2;
    if (!intersect_lines(P[2], G, P[4], H, &X))
        return r;
    r.stage = 3;
    if (screen_map(X.x, X.y, &r.px, &r.py))
        r.stage = 4;
    return r;
}

// Bisects [a, b] (different trails) down to adjacent doubles.
void bisect(const point_table& P, world_point F, double a, double b, std::vector<double>* edges)
{
    const trail ta = exact_trail(P, F, a);
    while (std::nextafter(a, b) != b) {
        const double m = a + (b - a) / 2;
        if (m == a || m == b)
            break;
        if (exact_trail(P, F, m) == ta)
            a = m;
        else
            b = m;
    }
    edges->push_back(a);
    edges->push_back(b);
}

// Directions in degrees, in [0, 360], of the segment from a to b and its reverse.
void directions(world_point a, world_point b, std::vector<double>* out)
{
    double d = std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI;
    if (d < 0)
        d += 180;
    out->push_back(d);
    out->push_back(d + 180);
}

// The boundaries of the exact trail: around the directions where a
// threshold lies (lines parallel to P1P3 or P3P5, the vertical), sampled at
// widths down to 1e-9 degrees, and across the whole sweep at 0.05 degrees
// (pixel edges).
std::vector<double> boundaries(const point_table& P, world_point F)
{
    std::vector<double> centres = {90, 270};
    directions(P[1], P[3], &centres);
    directions(P[3], P[5], &centres);
    std::vector<double> samples;
    for (double c : centres)
        for (double w = 1e-2; w > 1e-10; w /= 3.1) {
            samples.push_back(c - w);
            samples.push_back(c + w);
        }
    for (double t = 0; t <= 360; t += 0.05)
        samples.push_back(t);
    std::sort(samples.begin(), samples.end());
    std::vector<double> edges;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1], b = samples[i];
        if (a < 0 || b > 360 || !(a < b))
            continue;
        if (!(exact_trail(P, F, a) == exact_trail(P, F, b)))
            bisect(P, F, a, b, &edges);
    }
    return edges;
}

struct shape {
    const char* name;
    point_table points;
};

const shape shapes[] = {
    {"ellipse", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}},
    {"hyperbola", {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}},
    {"parabola", {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}}},
    {"knife_edge", {{0, 0}, {-2, -1}, {0, 2}, {0, 0}, {2, 2}, {2, 1}}},
    // P1P3 vertical and 4 long: near t = 90 the length test fails while den
    // passes, and the turning line's x extent crosses 1e-8.
    {"vertical_p1p3", {{0, 0}, {0, -2}, {1.5, 3}, {0, 2}, {-1.2, 0.7}, {2.5, -1.1}}},
    // Typed points off the pixel grid, P3P5 steep.
    {"steep_p3p5", {{0, 0}, {-3.1, 0.4}, {0.37, 2.9}, {1.3, -1.7}, {2.2, 1.1}, {1.3000001, 3.3}}},
};

// Directions at 1 to 2^32 units in the last place on each side of each
// boundary, and the boundaries themselves; distance: the k of 2^k (0 on one).
void probes_at_boundaries(const point_table& P, world_point F, std::vector<double>* t, std::vector<int>* distance)
{
    const std::vector<double> edges = boundaries(P, F);
    EXPECT_GT(edges.size(), 20u);
    for (size_t i = 0; i < edges.size(); ++i) {
        // Even entries are the low side of an edge, odd ones the high side.
        const double toward = i % 2 == 0 ? -1e300 : 1e300;
        for (int k = 0; k <= 32; ++k) {
            const double d = std::ldexp(1.0, k);
            double probe = edges[i];
            // edges[i] moved by 2^k units in the last place away from the edge.
            const int e = std::ilogb(probe == 0 ? 1.0 : probe) - 52;
            probe = probe + std::copysign(std::ldexp(d, e), toward);
            if (probe < 0 || probe > 360)
                continue;
            t->push_back(probe);
            distance->push_back(k);
        }
        t->push_back(edges[i]);
        distance->push_back(0);
    }
}

// A decided step's outcome against the exact step's.
void expect_exact_outcome(const point_table& P, world_point F, double t, int8_t outcome, int16_t column,
                          int16_t row)
{
    const trail x = exact_trail(P, F, t);
    if (outcome == step_plots_pixel) {
        EXPECT_EQ(x.stage, 4) << "t " << t;
        EXPECT_EQ(column, x.px) << "t " << t;
        EXPECT_EQ(row, x.py) << "t " << t;
    } else {
        EXPECT_NE(x.stage, 4) << "t " << t;
    }
}

class SweepBound : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { allow_decision_lanes(4); }
};

TEST_P(SweepBound, DecidedStepsAgreeWithTheExactPathAtItsBoundaries)
{
    allow_decision_lanes(GetParam());
    long probes = 0, decided = 0, far_probes = 0, far_decided = 0;
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        const point_table& P = sh.points;
        world_point F;
        ASSERT_TRUE(intersect_lines(P[2], P[5], P[1], P[4], &F));
        std::vector<double> t;
        std::vector<int> distance;
        probes_at_boundaries(P, F, &t, &distance);
        std::vector<int8_t> outcome(t.size());
        std::vector<int16_t> column(t.size()), row(t.size());
        decide_steps(P, F, t.data(), static_cast<int>(t.size()), outcome.data(), column.data(),
                     row.data());
        for (size_t i = 0; i < t.size(); ++i) {
            ++probes;
            const bool far = distance[i] >= 24;
            far_probes += far;
            if (outcome[i] == step_undecided)
                continue;
            ++decided;
            far_decided += far;
            expect_exact_outcome(P, F, t[i], outcome[i], column[i], row[i]);
        }
    }
    std::printf("%ld probes, %ld decided; %ld at 2^24 ulps or more, %ld decided\n", probes,
                decided, far_probes, far_decided);
    EXPECT_GT(decided, probes / 3);
    EXPECT_GT(far_decided, far_probes * 9 / 10);
}

// A pixel coordinate's bound [v - e', v + e'] (e' the bound widened) is
// near only where every value in it truncates to one of two consecutive
// integers in the 16-bit range: never with an end on an integer (the value
// beyond the rounded end truncates to a third one), nor across three.
TEST(DecidedPixel, SpansOnlyTwoPixelsFromEndsOffTheIntegers)
{
    typedef scalar_lane L;
    // e whose widened bound is exactly w (found near w over the widening).
    const auto widened_to = [](double w) {
        double e = w / enlarged;
        for (int i = 0; i < 64 && widened<L>({0.0, e}) != w; ++i)
            e = std::nextafter(e, widened<L>({0.0, e}) < w ? 1e300 : -1e300);
        EXPECT_EQ(widened<L>({0.0, e}), w);
        return e;
    };
    struct near_case {
        double v, e;
        bool decided, spans;
        double pixel;
    };
    const near_case cases[] = {
        {10.5, 0.3, true, false, 10},
        {10.9, 0.3, false, true, 10},
        {10.5, 1.2, false, false, 9},
        {-0.9, 0.3, false, true, -1},
        {2.75, widened_to(0.75), false, false, 2},    // low end on 2: 1.99... is within
        {-2.75, widened_to(0.75), false, false, -3},  // high end on -2: -1.99... is within
        {32767.9, 0.2, false, false, 32767},          // 32768 beyond the range
        {-32768.2, 0.3, false, true, -32768},
        {-32768.9, 0.3, false, false, -32769},
    };
    for (const near_case& c : cases) {
        double pixel;
        bool in_range, spans;
        EXPECT_EQ(decided_pixel<L>({c.v, c.e}, &pixel, &in_range, &spans), c.decided) << c.v << " +- " << c.e;
        EXPECT_EQ(spans, c.spans) << c.v << " +- " << c.e;
        EXPECT_EQ(pixel, c.pixel) << c.v << " +- " << c.e;
    }
}

// Where the decisions report near steps, each such step certainly plots one
// of the pixels its outcome allows, and the decided steps are as before:
// at the boundaries' probes and over a whole sweep of step 0.01, for the
// shapes above and line pairs whose X lies on a pixel edge up to rounding.
TEST_P(SweepBound, NearStepsHoldTheExactPixel)
{
    allow_decision_lanes(GetParam());
    std::vector<shape> all(std::begin(shapes), std::end(shapes));
    all.push_back({"lines_on_a_column_x_0_62", {{0, 0}, {0.62, 1.3}, {0.62, -0.74}, {1.5, 0.2}, {-1.1, 0.4}, {0.62, 2.2}}});
    all.push_back({"lines_through_p4", {{0, 0}, {1, 0}, {0.5, 1}, {-1, 1.5}, {-1, 0}, {2, 0}}});
    all.push_back({"lines_p1_p3_p5_on_a_row", {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}}});
    all.push_back({"p3_on_p4", {{0, 0}, {-2, 0}, {-2, 1}, {0, 1}, {0, 1}, {1, -2}}});
    long near = 0;
    for (const shape& sh : all) {
        SCOPED_TRACE(sh.name);
        const point_table& P = sh.points;
        world_point F;
        ASSERT_TRUE(intersect_lines(P[2], P[5], P[1], P[4], &F));
        sweep_shape fixed;
        find_sweep_shape(P, F, &fixed);
        fixed.report_near = true;
        std::vector<double> t;
        std::vector<int> distance;
        probes_at_boundaries(P, F, &t, &distance);
        for (int k = 0; k <= 36000; ++k)
            t.push_back(k * 0.01);
        std::vector<int8_t> outcome(t.size());
        std::vector<int16_t> column(t.size()), row(t.size());
        decide_steps(P, F, t.data(), static_cast<int>(t.size()), outcome.data(), column.data(), row.data(),
                     &fixed);
        for (size_t i = 0; i < t.size(); ++i) {
            if (outcome[i] == step_undecided)
                continue;
            if (outcome[i] < step_near) {
                expect_exact_outcome(P, F, t[i], outcome[i], column[i], row[i]);
                continue;
            }
            ++near;
            const trail x = exact_trail(P, F, t[i]);
            const int columns = outcome[i] & step_near_column ? 2 : 1, rows = outcome[i] & step_near_row ? 2 : 1;
            EXPECT_EQ(x.stage, 4) << "t " << t[i];
            EXPECT_TRUE(x.px >= column[i] && x.px < column[i] + columns && x.py >= row[i] && x.py < row[i] + rows)
                << "t " << t[i] << ": (" << x.px << ", " << x.py << ") outside " << columns << " x " << rows
                << " from (" << column[i] << ", " << row[i] << ")";
        }
    }
    EXPECT_GT(near, 100000);
}

// The same probes among steps whose values are far smaller: in each run of
// four steps two probes and two steps at the direction where X is nearest
// the origin, the probes first in every run and then last, so that a
// block's bound taken from some of its steps only is too small for the
// others.
TEST_P(SweepBound, DecidedStepsAgreeWithTheExactPathBesideSmallerSteps)
{
    allow_decision_lanes(GetParam());
    long decided = 0;
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        const point_table& P = sh.points;
        world_point F;
        ASSERT_TRUE(intersect_lines(P[2], P[5], P[1], P[4], &F));
        double quiet = 0, nearest = 1e300;
        for (double a = 0; a <= 360; a += 0.25) {
            double c, s;
            sweep_direction(a, &c, &s);
            const world_point M = {rounded(wide(c) * 2.0f + F.x), rounded(wide(s) * 2.0f + F.y)};
            world_point G, H, X;
            if (intersect_lines(P[1], P[3], F, M, &G) && intersect_lines(F, M, P[3], P[5], &H) &&
                intersect_lines(P[2], G, P[4], H, &X) && std::hypot(X.x, X.y) < nearest) {
                nearest = std::hypot(X.x, X.y);
                quiet = a;
            }
        }
        std::vector<double> probes;
        std::vector<int> distance;
        probes_at_boundaries(P, F, &probes, &distance);
        for (const bool probes_first : {true, false}) {
            std::vector<double> t;
            for (size_t i = 0; i + 1 < probes.size(); i += 2) {
                if (!probes_first)
                    t.insert(t.end(), {quiet, quiet});
                t.insert(t.end(), {probes[i], probes[i + 1]});
                if (probes_first)
                    t.insert(t.end(), {quiet, quiet});
            }
            std::vector<int8_t> outcome(t.size());
            std::vector<int16_t> column(t.size()), row(t.size());
            decide_steps(P, F, t.data(), static_cast<int>(t.size()), outcome.data(), column.data(),
                         row.data());
            for (size_t i = 0; i < t.size(); ++i) {
                if (outcome[i] == step_undecided)
                    continue;
                ++decided;
                expect_exact_outcome(P, F, t[i], outcome[i], column[i], row[i]);
            }
        }
    }
    EXPECT_GT(decided, 0);
}

INSTANTIATE_TEST_SUITE_P(Lanes, SweepBound, ::testing::Values(1, 4),
                         [](const auto& param_info) {
                             return param_info.param == 1 ? std::string("scalar")
                                                          : std::string("vector");
                         });

// The bound's lemma where it is tight: one intersection of exact inputs, the
// value and bound of x and y against intersect_lines' stored results, over
// random lines of several kinds; and the cosine and sine. The worst ratio of
// the distance to the bound is printed (about 0.1 and 0.3 here).
TEST(SweepBoundNodes, BoundCoversTheExactValue)
{
    typedef scalar_lane L;
    std::mt19937_64 rng(20261230);
    std::uniform_real_distribution<double> plane(-4, 4);
    auto k = [](double v) { return exact<L>(v); };
    double worst = 0;
    long found = 0;
    for (long n = 0; n < 600000; ++n) {
        world_point p[4];
        for (world_point& q : p)
            q = {plane(rng), plane(rng)};
        switch (n % 4) {
        case 1:  // eighths: exact products, so the roundings of a few operations dominate
            for (world_point& q : p)
                q = {std::round(q.x * 8) / 8, std::round(q.y * 8) / 8};
            break;
        case 2:  // nearly parallel: den near the threshold, cancellation
            p[3] = {p[2].x + (p[1].x - p[0].x) * 0.75 + std::ldexp(plane(rng), -24),
                    p[2].y + (p[1].y - p[0].y) * 0.75};
            break;
        case 3:  // far from the origin and steep
            for (world_point& q : p)
                q = {q.x * 1e-6 + 300, q.y * 1e3};
            break;
        default:
            break;
        }
        const crossing<L> c = intersect<L>(k(p[0].x), k(p[0].y), k(p[1].x), k(p[1].y), k(p[2].x),
                                           k(p[2].y), k(p[3].x), k(p[3].y));
        world_point o;
        const bool exact_found = intersect_lines(p[0], p[1], p[2], p[3], &o) != 0;
        if (c.missing) {
            EXPECT_FALSE(exact_found);
        }
        if (!c.found)
            continue;
        ++found;
        ASSERT_TRUE(exact_found);
        const double limit = 1 + 0x1p-21;
        const double rx = std::fabs(c.x.v - o.x) / c.x.e, ry = std::fabs(c.y.v - o.y) / c.y.e;
        EXPECT_LE(rx, limit) << n;
        EXPECT_LE(ry, limit) << n;
        worst = std::fmax(worst, std::fmax(rx, ry));
    }
    EXPECT_GT(found, 400000);

    double worst_sincos = 0;
    std::uniform_real_distribution<double> angle(0, 360);
    for (long n = 0; n < 400000; ++n) {
        const double t = n < 36001 ? static_cast<double>(n) * 0.01 : angle(rng);
        double c, s, C, S;
        bounded_sincos<L>(t, &c, &s);
        sweep_direction(t, &C, &S);
        worst_sincos = std::fmax(worst_sincos, std::fmax(std::fabs(c - C), std::fabs(s - S)) / sincos_error);
    }
    EXPECT_LE(worst_sincos, 1.0);
    std::printf("worst distance over bound: intersection %.3f, cosine and sine %.3f\n", worst,
                worst_sincos);
}

// The block's bound of M = 2 (cos, sin) + F against the exact path's M, and
// its magnitude against every step's, for pivots near and far (where M's
// rounding, not the cosine's, dominates).
TEST(SweepBoundNodes, TurningPointBoundCoversEveryStep)
{
    typedef scalar_lane L;
    std::mt19937_64 rng(20261231);
    std::uniform_real_distribution<double> angle(0, 360);
    double worst = 0;
    for (const double f : {0.0, 0.3, -7.5, 1000.25, -1e6 - 0.1, 3e9 + 0.7, 0x1p40 + 0.5}) {
        const bounded<L> m = turning_point<L>(f);
        for (long n = 0; n < 80000; ++n) {
            const double t = n < 36001 ? static_cast<double>(n) * 0.01 : angle(rng);
            double c, s, C, S;
            bounded_sincos<L>(t, &c, &s);
            sweep_direction(t, &C, &S);
            for (const auto& [v, V] : {std::pair{c, C}, std::pair{s, S}}) {
                const double here = v * 2.0 + f;
                const double exact_here = rounded(wide(V) * 2.0f + f);
                ASSERT_LE(std::fabs(here), m.v) << f << " " << t;
                const double r = std::fabs(here - exact_here) / m.e;
                ASSERT_LE(r, 1 + 0x1p-21) << f << " " << t;
                worst = std::fmax(worst, r);
            }
        }
    }
    std::printf("worst distance over the turning point's bound %.3f\n", worst);
}

}  // namespace

// The block bound (decide_block) where it is tight: blocks of 16 steps whose
// second points vary a little around one line each (so the block's largest
// magnitudes are close to every step's), the bound of x and y of every step
// of a block that takes the main path (y from line a, or from line b where
// line a is nearly vertical) against intersect_lines' stored
// results, and the bounds of the pixel's column and row against the
// mapping's extended values of those results.
TEST(SweepBoundNodes, BlockBoundCoversEveryStep)
{
    typedef scalar_lane L;
    std::mt19937_64 rng(20270101);
    std::uniform_real_distribution<double> plane(-4, 4), wiggle(-1, 1);
    double worst = 0;
    long regular_blocks = 0, from_b_blocks = 0;
    for (long n = 0; n < 30000; ++n) {
        world_point a = {plane(rng), plane(rng)}, b = {plane(rng), plane(rng)};
        world_point c = {plane(rng), plane(rng)}, d = {plane(rng), plane(rng)};
        if (n % 3 == 1)  // nearly parallel: den near the threshold, cancellation
            d = {c.x + (b.x - a.x) * 0.75 + std::ldexp(plane(rng), -24), c.y + (b.y - a.y) * 0.75};
        const double spread = n % 3 == 2 ? 0x1p-4 : 0x1p-30;
        // Every fourth block: line a nearly vertical, y from line b.
        const bool from_b = n % 4 == 3;
        world_point second[16], fourth[16];
        reach<L> r;
        start(&r);
        double x[16], y[16];
        double high_b = 0, high_d = 0;
        for (int i = 0; i < 16; ++i) {
            second[i] = {b.x + spread * wiggle(rng), b.y + spread * wiggle(rng)};
            fourth[i] = {d.x + spread * wiggle(rng), d.y + spread * wiggle(rng)};
            if (from_b)
                second[i].x = a.x + 4e-9 * wiggle(rng);
            high_b = std::fmax(high_b, std::fmax(std::fabs(second[i].x), std::fabs(second[i].y)));
            high_d = std::fmax(high_d, std::fmax(std::fabs(fourth[i].x), std::fabs(fourth[i].y)));
            intersect_values<L>(a.x, a.y, second[i].x, second[i].y, c.x, c.y, fourth[i].x, fourth[i].y,
                                from_b, &r, &x[i], &y[i]);
        }
        const bounded<L> b_held = {high_b, 0}, d_held = {high_d, 0};
        bounded<L> bx, by;
        bool none = false, branch = false;
        if (!intersect_bounds<L>(held<L>(a.x), held<L>(a.y), b_held, b_held, held<L>(c.x),
                                 held<L>(c.y), d_held, d_held, from_b, r, &bx, &by, &none, &branch))
            continue;
        ++regular_blocks;
        from_b_blocks += from_b;
        double column[16], row[16];
        for (int i = 0; i < 16; ++i) {
            column[i] = x[i] * 50.0 + 320.0;
            row[i] = 200.0 - y[i] * 50.0;
        }
        double products_column_e, products_row_e;
        pixel_bounds<L>(bx, by, &products_column_e, &products_row_e);
        for (int i = 0; i < 16; ++i) {
            const double column_e = pixel_error<L>(column[i], products_column_e).e;
            const double row_e = pixel_error<L>(row[i], products_row_e).e;
            world_point o;
            ASSERT_TRUE(intersect_lines(a, second[i], c, fourth[i], &o)) << n;
            const double limit = 1 + 0x1p-21;
            const double rx = std::fabs(x[i] - o.x) / bx.e, ry = std::fabs(y[i] - o.y) / by.e;
            EXPECT_LE(rx, limit) << n;
            EXPECT_LE(ry, limit) << n;
            // The mapping's values, in extended and not rounded (as the exact path truncates them).
            const extended exact_column = wide(o.x) * extended(50.0) + extended(320.0);
            const extended exact_row = extended(200.0) - wide(o.y) * extended(50.0);
            const double rc = std::fabs(rounded(extended(column[i]) - exact_column)) / column_e;
            const double rr = std::fabs(rounded(extended(row[i]) - exact_row)) / row_e;
            EXPECT_LE(rc, limit) << n;
            EXPECT_LE(rr, limit) << n;
            worst = std::fmax(worst, std::fmax(std::fmax(rx, ry), std::fmax(rc, rr)));
        }
    }
    EXPECT_GT(regular_blocks, 20000);
    EXPECT_GT(from_b_blocks, 4000);
    std::printf("blocks on the main path %ld (y from line b %ld), worst distance over the block bound %.3f\n",
                regular_blocks, from_b_blocks, worst);
}

// The pixel's bounds where X carries its whole bound: X's exact value an
// extended number off the double grid, its double value some distance away,
// the bound of X that distance. The column's and row's doubles against the
// mapping's extended values of the exact X stay within pixel_bounds with
// pixel_error, and come close to it (so a bound much too small fails here).
TEST(SweepBoundNodes, PixelBoundsCoverAnInheritedError)
{
    typedef scalar_lane L;
    std::mt19937_64 rng(20261230);
    std::uniform_real_distribution<double> plane(-8, 8);
    std::uniform_int_distribution<int> distance(8, 50);
    double worst = 0;
    for (int n = 0; n < 100000; ++n) {
        double value[2], bound[2];
        extended exact[2];
        for (int k = 0; k < 2; ++k) {
            exact[k] = extended(plane(rng)) + extended(plane(rng)) * extended(0x1p-40);
            const double off = std::ldexp(plane(rng), -distance(rng));
            value[k] = rounded(exact[k] + extended(off));
            const double gap = std::fabs(rounded(extended(value[k]) - exact[k]));
            bound[k] = gap * (1 + 0x1p-40);
        }
        const double column = value[0] * 50.0 + 320.0, row = 200.0 - value[1] * 50.0;
        double column_e, row_e;
        pixel_bounds<L>(bounded<L>{std::fabs(value[0]), bound[0]}, bounded<L>{std::fabs(value[1]), bound[1]},
                        &column_e, &row_e);
        column_e = pixel_error<L>(column, column_e).e;
        row_e = pixel_error<L>(row, row_e).e;
        const extended exact_column = exact[0] * extended(50.0) + extended(320.0);
        const extended exact_row = extended(200.0) - exact[1] * extended(50.0);
        const double rc = std::fabs(rounded(extended(column) - exact_column)) / column_e;
        const double rr = std::fabs(rounded(extended(row) - exact_row)) / row_e;
        ASSERT_LE(rc, 1 + 0x1p-21) << n;
        ASSERT_LE(rr, 1 + 0x1p-21) << n;
        worst = std::fmax(worst, std::fmax(rc, rr));
    }
    EXPECT_GT(worst, 0.5);
}
