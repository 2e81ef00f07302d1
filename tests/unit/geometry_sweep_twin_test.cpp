// The page's block lane, two 128-bit vectors of four steps, records a
// block's magnitudes for both vectors as one (sweep_twin_reach.h): merged,
// every magnitude must be what the 128-bit lane records from the same steps
// fed to it one vector after the other, and the values must be the same
// doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "geometry/sweep_decide.h"
#include "geometry/sweep_pair_lane.h"
#include "geometry/sweep_twin_reach.h"

namespace {

typedef twin_pair_lane T;
typedef pair_lane P;

void expect_same(P::value twin_half, P::value pair, const char* what, int half)
{
    double a[2], b[2];
    std::memcpy(a, &twin_half, sizeof a);
    std::memcpy(b, &pair, sizeof b);
    for (int lane = 0; lane < 2; ++lane) {
        if (std::isnan(b[lane]))
            EXPECT_TRUE(std::isnan(a[lane])) << what << " half " << half << " lane " << lane;
        else
            EXPECT_EQ(a[lane], b[lane]) << what << " half " << half << " lane " << lane;
    }
}

// One block of steps through intersect_values with the flags the block
// decisions use, y from line a or b.
template <int known>
void expect_twin_records_as_pair(std::mt19937_64& rng, bool from_b, bool with_nan)
{
    std::uniform_real_distribution<double> plane(-4, 4), scale(-30, 30);
    constexpr int groups = 8;
    double fixed[4], moving[4][groups * T::width];
    for (double& v : fixed)
        v = plane(rng);
    // Magnitudes that differ by many orders between steps, so that each
    // lane's largest and smallest come from different vectors.
    for (auto& m : moving)
        for (double& v : m)
            v = std::ldexp(plane(rng), static_cast<int>(scale(rng)));
    if (with_nan)
        moving[1][5] = std::nan("");
    reach<T> twin;
    reach<P> pair;
    start(&twin);
    start(&pair);
    for (int i = 0; i < groups; ++i) {
        const int first = i * T::width;
        T::value tx, ty;
        intersect_values<T, known>(T::all(fixed[0]), T::all(fixed[1]), T::load(moving[0] + first),
                                   T::load(moving[1] + first), T::all(fixed[2]), T::all(fixed[3]),
                                   T::load(moving[2] + first), T::load(moving[3] + first), from_b, &twin, &tx,
                                   &ty);
        for (int half = 0; half < 2; ++half) {
            const int at = first + half * P::width;
            P::value px, py;
            intersect_values<P, known>(P::all(fixed[0]), P::all(fixed[1]), P::load(moving[0] + at),
                                       P::load(moving[1] + at), P::all(fixed[2]), P::all(fixed[3]),
                                       P::load(moving[2] + at), P::load(moving[3] + at), from_b, &pair, &px,
                                       &py);
            expect_same(half == 0 ? tx.a : tx.b, px, "x", half);
            expect_same(half == 0 ? ty.a : ty.b, py, "y", half);
        }
    }
    const reach<P> merged = merged_reach(twin);
    const struct {
        const char* name;
        P::value reach<P>::*field;
    } fields[] = {
        {"dxa", &reach<P>::dxa},         {"dya", &reach<P>::dya},   {"dxb", &reach<P>::dxb},
        {"dyb", &reach<P>::dyb},         {"dxa_low", &reach<P>::dxa_low}, {"dxb_low", &reach<P>::dxb_low},
        {"den", &reach<P>::den},         {"den_low", &reach<P>::den_low}, {"part", &reach<P>::part},
        {"num", &reach<P>::num},         {"from", &reach<P>::from}, {"y", &reach<P>::y},
        {"k", &reach<P>::k},
    };
    for (const auto& f : fields)
        expect_same(merged.*f.field, pair.*f.field, f.name, 0);

    // The block's bounds from the twin record, with bounded inputs that
    // differ between the vectors, against the 128-bit lane's from its own
    // record and the larger of each input's magnitudes and bounds.
    std::uniform_real_distribution<double> unit(0, 1);
    bounded<T> twin_in[8];
    bounded<P> pair_in[8];
    for (int k = 0; k < 8; ++k) {
        double v[4], e[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = std::fabs(moving[k % 4][j]) + 4;
            e[j] = unit(rng) * 1e-12;
        }
        twin_in[k] = {T::load(v), T::load(e)};
        const double vm[2] = {std::fmax(v[0], v[2]), std::fmax(v[1], v[3])};
        const double em[2] = {std::fmax(e[0], e[2]), std::fmax(e[1], e[3])};
        pair_in[k] = {P::load(vm), P::load(em)};
    }
    bounded<T> tbx, tby;
    T::mask t_none, t_branch;
    const T::mask t_regular =
        intersect_bounds<T>(twin_in[0], twin_in[1], twin_in[2], twin_in[3], twin_in[4], twin_in[5], twin_in[6],
                            twin_in[7], from_b, twin, &tbx, &tby, &t_none, &t_branch);
    bounded<P> pbx, pby;
    P::mask p_none, p_branch;
    const P::mask p_regular =
        intersect_bounds<P>(pair_in[0], pair_in[1], pair_in[2], pair_in[3], pair_in[4], pair_in[5], pair_in[6],
                            pair_in[7], from_b, pair, &pbx, &pby, &p_none, &p_branch);
    for (int half = 0; half < 2; ++half) {
        expect_same(half == 0 ? tbx.v.a : tbx.v.b, pbx.v, "x bound value", half);
        expect_same(half == 0 ? tbx.e.a : tbx.e.b, pbx.e, "x bound", half);
        expect_same(half == 0 ? tby.v.a : tby.v.b, pby.v, "y bound value", half);
        expect_same(half == 0 ? tby.e.a : tby.e.b, pby.e, "y bound", half);
        const struct {
            const char* name;
            T::mask twin;
            P::mask pair;
        } masks[] = {{"regular", t_regular, p_regular}, {"none", t_none, p_none}, {"branch", t_branch, p_branch}};
        for (const auto& m : masks) {
            int64_t a[2], b[2];
            const P::mask twin_half = half == 0 ? m.twin.a : m.twin.b;
            std::memcpy(a, &twin_half, sizeof a);
            std::memcpy(b, &m.pair, sizeof b);
            EXPECT_EQ(a[0], b[0]) << m.name << " half " << half;
            EXPECT_EQ(a[1], b[1]) << m.name << " half " << half;
        }
    }
}

TEST(SweepTwinReach, RecordsBothVectorsAsThePairLaneDoesOneAfterTheOther)
{
    std::mt19937_64 rng(20261230);
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        const bool from_b = n % 2 == 1, with_nan = n % 5 == 4;
        expect_twin_records_as_pair<a_known | k_known | b_shared>(rng, from_b, with_nan);
        expect_twin_records_as_pair<a_known | b_known | k_known>(rng, false, with_nan);
        expect_twin_records_as_pair<k_known>(rng, from_b, with_nan);
        expect_twin_records_as_pair<0>(rng, from_b, with_nan);
    }
}

}  // namespace
