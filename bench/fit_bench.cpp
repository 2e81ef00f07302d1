// The exact fit of five points: a typical input (typed decimals with a few
// digits, or clicked pixels) and the worst case the input allows (40-digit
// decimals and single-precision values at both ends of the float range,
// which make the common denominator and the integers the largest).
#include "bench/fit_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/exact_value.h"
#include "geometry/conic_fit.h"

namespace {

// A decimal text as the keyboard entry keeps it: digits and power of ten.
exact_value typed(const char* text)
{
    char digits[64];
    int count = 0;
    long long power = 0;
    bool negative = false, fraction = false;
    const char* p = text;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (count == 0 && *p == '0') {
            if (fraction)
                --power;
            continue;
        }
        digits[count++] = *p;
        if (fraction)
            --power;
    }
    if (*p == 'e')
        power += std::atoll(p + 1);
    return exact_from_decimal(digits, count, power, negative, false, std::strtof(text, nullptr));
}

void fill(exact_point_table& table, const char* const (&values)[10])
{
    for (int i = 1; i <= 5; ++i) {
        table[i].x = typed(values[2 * i - 2]);
        table[i].y = typed(values[2 * i - 1]);
    }
}

void run_fit(benchmark::State& state, const exact_point_table& table, conic_kind kind)
{
    for (auto _ : state) {
        conic_fit fit;
        fit_exact_conic(table, fit);
        benchmark::DoNotOptimize(fit);
        if (fit.kind != kind)
            state.SkipWithError("unexpected kind");
    }
}

void BM_fit_typical(benchmark::State& state)
{
    // The worked example's ellipse moved and typed with two decimals.
    static const char* const values[10] = {"-1.98", "0.02", "-2.02", "1.04", "0.02", "-1.96",
                                           "-0.02", "1.02", "1.04", "-1.98"};
    exact_point_table table = {};
    fill(table, values);
    run_fit(state, table, conic_kind::ellipse);
}

void BM_fit_clicked(benchmark::State& state)
{
    const int16_t pixels[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};
    exact_point_table table = {};
    for (int i = 1; i <= 5; ++i)
        table[i] = exact_from_pixel(pixels[i - 1][0], pixels[i - 1][1]);
    run_fit(state, table, conic_kind::ellipse);
}

void BM_fit_worst(benchmark::State& state)
{
    // 40 digits near the float maximum and near 10^-45, beside the smallest
    // float (typed with more digits than are kept, so its float is used).
    static const char* const values[10] = {
        "3402823466385288598117041834845169254399e-1", "9999999999999999999999999999999999999999e-85",
        "1.40129846432481707092372958328991613128026e-45", "-3402823466385288598117041834845169254397e-1",
        "-3.402823466385288598117041834845169254391e38", "7777777777777777777777777777777777777777e-85",
        "1234567890123456789012345678901234567891e-85", "3.302823466385288598117041834845169254393e38",
        "1.111111111111111111111111111111111111111e38", "-2.222222222222222222222222222222222222227e38"};
    exact_point_table table = {};
    fill(table, values);
    conic_fit fit;
    fit_exact_conic(table, fit);
    run_fit(state, table, fit.kind);
    state.counters["determined"] = fit.determined;
}

void configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(15)
        ->DisplayAggregatesOnly()
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            double m = v[0];
            for (double x : v)
                m = x < m ? x : m;
            return m;
        })
        ->UseRealTime();
}

BENCHMARK(BM_fit_typical)->Apply(configure);
BENCHMARK(BM_fit_clicked)->Apply(configure);
BENCHMARK(BM_fit_worst)->Apply(configure);

double at(const std::map<std::string, double>& times, const char* name)
{
    const auto x = times.find(name);
    return x == times.end() ? -1.0 : x->second;
}

}  // namespace

void print_fit_figures(const std::map<std::string, double>& fastest)
{
    const double pass = at(fastest, "ellipse");
    const double typical = at(fastest, "BM_fit_typical"), clicked = at(fastest, "BM_fit_clicked");
    const double worst = at(fastest, "BM_fit_worst");
    std::printf("exact fit, fastest repetitions, and over the ellipse's pass at step 0.01 (%.4f ms;"
                " typical target < 0.1):\n", pass);
    std::printf("  typed, two decimals  %8.2f us  %.4f\n", typical * 1000, typical / pass);
    std::printf("  clicked pixels       %8.2f us  %.4f\n", clicked * 1000, clicked / pass);
    std::printf("  worst case           %8.2f us  %.4f\n", worst * 1000, worst / pass);
}
