// One pass at the default step: the tracing into the framebuffer of the
// headless display, then the fit without a record. The first pass of a
// session (no angles kept yet), a steady pass, and as reference the plain
// loop of the same extended arithmetic in one function; the ratios to the
// reference are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/program_values.h"
#include "geometry/conic_fit.h"
#include "app/pass.h"
#include "geometry/tracing.h"
#include "platform/console.h"
#include "host/display.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "screen/layout.h"
#include "screen/plotting.h"

namespace {

typedef long double extended;

// intersect_lines written out, each expression in extended and rounded where
// it is stored.
inline bool cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double& ox, double& oy)
{
    const extended X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, X3 = x3, Y3 = y3, X4 = x4, Y4 = y4;
    ox = 0.0;
    oy = 0.0;
    const double den = static_cast<double>((Y2 - Y1) * (X4 - X3) - (Y4 - Y3) * (X2 - X1));
    if (std::fabs(den) < 1e-8)
        return false;
    if (std::sqrt(static_cast<double>((X2 - X1) * (X2 - X1) + (X4 - X3) * (X4 - X3))) < 1e-8)
        return false;
    ox = static_cast<double>(((Y3 - Y1) * (X4 - X3) * (X2 - X1) - (X2 - X1) * X3 * (Y4 - Y3) +
                              (X4 - X3) * X1 * (Y2 - Y1)) /
                             den);
    if (std::fabs(static_cast<double>(X2 - X1)) >= 1e-8)
        oy = static_cast<double>((Y2 - Y1) / (X2 - X1) * (ox - X1) + Y1);
    else if (std::fabs(static_cast<double>(X4 - X3)) >= 1e-8)
        oy = static_cast<double>((Y4 - Y3) / (X4 - X3) * (ox - X3) + Y3);
    return true;
}

// The whole tracing as one plain loop: markers, then every step with the
// library's cosine and sine, plotted through plot_point.
void plain_trace(const point_table& P)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(P[i].x, P[i].y, marker_colour);
    double fx, fy;
    if (!cross(P[2].x, P[2].y, P[5].x, P[5].y, P[1].x, P[1].y, P[4].x, P[4].y, fx, fy))
        return;
    double t = 0.0;
    while (!(t > static_cast<double>(360.0f))) {
        const double radians = static_cast<double>(extended(t) * 0.01745329251994);
        const double mx = static_cast<double>(extended(std::cos(radians)) * 2.0f + fx);
        const double my = static_cast<double>(extended(std::sin(radians)) * 2.0f + fy);
        double gx, gy, hx, hy, xx, xy;
        if (cross(P[1].x, P[1].y, P[3].x, P[3].y, fx, fy, mx, my, gx, gy) &&
            cross(fx, fy, mx, my, P[3].x, P[3].y, P[5].x, P[5].y, hx, hy) &&
            cross(P[2].x, P[2].y, gx, gy, P[4].x, P[4].y, hx, hy, xx, xy))
            plot_point(xx, xy, curve_colour);
        const double next = static_cast<double>(extended(angle_step) + t);
        if (!(next > t))
            break;
        t = next;
    }
}

enum class pass { cold, steady, plain };

void run_pass(benchmark::State& state, const point_table& points, conic_kind expected, pass how)
{
    host::headless_display display(true);
    platform::use_terminal(false);
    host::use_display(&display);
    reset_program_values();
    if (!start_graphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    select_plot_area();
    for (auto _ : state) {
        if (how == pass::plain) {
            plain_trace(points);
        } else {
            if (how == pass::cold)
                forget_angles();
            trace_conic(points);
        }
        double A, B, C, D, E, F;
        conic_kind kind = fit_conic(points, A, B, C, D, E, F);
        benchmark::DoNotOptimize(kind);
        if (kind != expected)
            state.SkipWithError("unexpected kind");
    }
    closegraph();
    host::use_display(nullptr);
}

const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};
const point_table hyperbola = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}};
const point_table parabola = {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}};

void pass_ellipse(benchmark::State& s) { run_pass(s, ellipse, conic_kind::ellipse, pass::steady); }
void pass_ellipse_cold(benchmark::State& s) { run_pass(s, ellipse, conic_kind::ellipse, pass::cold); }
void pass_ellipse_plain(benchmark::State& s) { run_pass(s, ellipse, conic_kind::ellipse, pass::plain); }
void pass_hyperbola(benchmark::State& s) { run_pass(s, hyperbola, conic_kind::hyperbola, pass::steady); }
void pass_hyperbola_cold(benchmark::State& s) { run_pass(s, hyperbola, conic_kind::hyperbola, pass::cold); }
void pass_hyperbola_plain(benchmark::State& s) { run_pass(s, hyperbola, conic_kind::hyperbola, pass::plain); }
void pass_parabola(benchmark::State& s) { run_pass(s, parabola, conic_kind::parabola, pass::steady); }
void pass_parabola_cold(benchmark::State& s) { run_pass(s, parabola, conic_kind::parabola, pass::cold); }
void pass_parabola_plain(benchmark::State& s) { run_pass(s, parabola, conic_kind::parabola, pass::plain); }

}  // namespace

// Each is repeated, the repetitions of all of them run in random order (see
// main), so a busy machine slows them alike; the ratios use the fastest
// repetition of each and, as a check, the median.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

#define PASS_BENCHMARK(name)                                                                 \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly() \
        ->ComputeStatistics("min", fastest)

PASS_BENCHMARK(pass_ellipse_plain);
PASS_BENCHMARK(pass_ellipse_cold);
PASS_BENCHMARK(pass_ellipse);
PASS_BENCHMARK(pass_hyperbola_plain);
PASS_BENCHMARK(pass_hyperbola_cold);
PASS_BENCHMARK(pass_hyperbola);
PASS_BENCHMARK(pass_parabola_plain);
PASS_BENCHMARK(pass_parabola_cold);
PASS_BENCHMARK(pass_parabola);

namespace {

// Prints as usual and keeps the fastest and the median repetition of each
// benchmark for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.error_occurred)
                continue;
            if (run.aggregate_name == "min")
                fastest[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                median[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> fastest, median;
};

// The ratio of two of the kept times, or a negative value when one is missing.
double ratio(const std::map<std::string, double>& times, const std::string& a, const std::string& b)
{
    auto x = times.find(a), y = times.find(b);
    if (x == times.end() || y == times.end() || y->second <= 0)
        return -1;
    return x->second / y->second;
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults that the command line can override.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPass time over the plain loop's, fastest repetitions (median repetitions)\n"
                "targets: steady <= 0.25, first pass <= 0.50\n");
    for (const char* shape : {"pass_ellipse", "pass_hyperbola", "pass_parabola"}) {
        const std::string name = shape;
        const std::string plain = name + "_plain";
        const std::string cold = name + "_cold";
        std::printf("  %-15s steady %.3f (%.3f)  first pass %.3f (%.3f)\n", shape,
                    ratio(reporter.fastest, name, plain), ratio(reporter.median, name, plain),
                    ratio(reporter.fastest, cold, plain), ratio(reporter.median, cold, plain));
    }
    benchmark::Shutdown();
    return 0;
}
