// own_sincos against the C library's sin and cos over the sweep's arguments
// at the default step (36 001 angles from 0 to 360 degrees).
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/sine_cosine.h"

namespace {

struct sweep_arguments {
    double x[36001];
    sweep_arguments()
    {
        double t = 0.0;
        for (int i = 0; i < 36001; ++i, t += 0.01)
            x[i] = t * 0.01745329251994;
    }
};

const sweep_arguments arguments;

void BM_own_sincos(benchmark::State& state)
{
    for (auto _ : state)
        for (double x : arguments.x) {
            double s, c;
            own_sincos(x, &s, &c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * 36001);
}
BENCHMARK(BM_own_sincos);

void BM_libc_sin_cos(benchmark::State& state)
{
    for (auto _ : state)
        for (double x : arguments.x) {
            double s = std::sin(x), c = std::cos(x);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * 36001);
}
BENCHMARK(BM_libc_sin_cos);

}  // namespace
