// The page's block lane, two 128-bit vectors of four steps, records a
// block's magnitudes for both vectors as one (sweep_twin_reach.h): after
// settle, every magnitude in both vectors must be what the 128-bit lane
// records from the same steps fed to it one vector after the other, and
// the values must be the same doubles.
#include <gtest/gtest.h>

#include <cmath>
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
    settle(&twin);
    const struct {
        const char* name;
        T::value reach<T>::*twin;
        P::value reach<P>::*pair;
    } fields[] = {
        {"dxa", &reach<T>::dxa, &reach<P>::dxa},
        {"dya", &reach<T>::dya, &reach<P>::dya},
        {"dxb", &reach<T>::dxb, &reach<P>::dxb},
        {"dyb", &reach<T>::dyb, &reach<P>::dyb},
        {"dxa_low", &reach<T>::dxa_low, &reach<P>::dxa_low},
        {"dxb_low", &reach<T>::dxb_low, &reach<P>::dxb_low},
        {"den", &reach<T>::den, &reach<P>::den},
        {"den_low", &reach<T>::den_low, &reach<P>::den_low},
        {"part", &reach<T>::part, &reach<P>::part},
        {"num", &reach<T>::num, &reach<P>::num},
        {"from", &reach<T>::from, &reach<P>::from},
        {"y", &reach<T>::y, &reach<P>::y},
        {"k", &reach<T>::k, &reach<P>::k},
    };
    for (const auto& f : fields) {
        expect_same((twin.*f.twin).a, pair.*f.pair, f.name, 0);
        expect_same((twin.*f.twin).b, pair.*f.pair, f.name, 1);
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
