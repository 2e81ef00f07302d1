// The pass's tracing into the framebuffer of the headless display, then the
// fit without a record, against two references in the same binary: the plain
// scalar double loop (library cosine and sine, plot_point per point) and the
// floor (bench/floor_sweep.h: the pass's own steps in plain vector doubles,
// without bound or exact path, plotting through the same plot_pixel). Also
// the cost per step at smaller steps, the portable scalar decisions, and the
// long sweeps on one thread and on the worker threads. The ratios against the
// targets are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/pass.h"
#include "base/program_values.h"
#include "bench/fit_bench.h"
#include "bench/floor_sweep.h"
#include "geometry/conic_fit.h"
#include "geometry/sweep_threads.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "platform/console.h"
#include "host/display.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "screen/layout.h"
#include "screen/plotting.h"

namespace {

// intersect_lines in plain doubles.
inline bool cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double& ox, double& oy)
{
    // Both results start at 0, so a caller that gets false, or the case below where neither line
    // has a usable slope, reads 0 and not an unset value.
    ox = 0.0;
    oy = 0.0;
    // The cross product of the two directions, 0 for parallel lines. For (0,0)-(2,2) and
    // (0,2)-(2,0) it is 2*2 - (-2)*2 = 8; the numerator below is 8 too, so ox = 1, and the first
    // line's slope of 1 gives oy = 1.
    const double den = (y2 - y1) * (x4 - x3) - (y4 - y3) * (x2 - x1);
    if (std::fabs(den) < 1e-8)
        return false;
    // Two x differences near 0 mean two vertical lines. The test above can still let them through
    // when the y differences are large, since these multiply the small x differences.
    if (std::sqrt((x2 - x1) * (x2 - x1) + (x4 - x3) * (x4 - x3)) < 1e-8)
        return false;
    ox = ((y3 - y1) * (x4 - x3) * (x2 - x1) - (x2 - x1) * x3 * (y4 - y3) + (x4 - x3) * x1 * (y2 - y1)) / den;
    // The y comes from the first line's slope, or from the second's when the first is too steep to
    // divide by its x difference. With both differences at 8e-9 the root above is about 1.13e-8
    // and passes, neither slope is used and oy stays 0.
    if (std::fabs(x2 - x1) >= 1e-8)
        oy = (y2 - y1) / (x2 - x1) * (ox - x1) + y1;
    else if (std::fabs(x4 - x3) >= 1e-8)
        oy = (y4 - y3) / (x4 - x3) * (ox - x3) + y3;
    return true;
}

// The whole tracing as one plain double loop: markers, then every step with
// the library's cosine and sine, plotted through plot_point.
void plain_trace(const point_table& P)
{
    // Points are numbered 1 to 5; entry 0 of the table is not read.
    for (int i = 1; i <= 5; ++i)
        draw_marker(P[i].x, P[i].y, marker_colour);
    // F, where line P2P5 meets line P1P4, does not depend on the angle, so it is found once.
    // Without it no step can be made and only the markers are drawn. For the ellipse table below
    // it is (-4/3, 1/3).
    double fx, fy;
    if (!cross(P[2].x, P[2].y, P[5].x, P[5].y, P[1].x, P[1].y, P[4].x, P[4].y, fx, fy))
        return;
    double t = 0.0;
    // Runs from 0 to 360 inclusive, about 36,000 steps at 0.01. The angle is a running sum, so its
    // rounding errors carry over from step to step.
    while (!(t > static_cast<double>(360.0f))) {
        const double radians = t * 0.01745329251994;
        // M lies 2 units from F at the step's angle and serves only to fix the direction of the
        // line FM.
        const double mx = std::cos(radians) * 2.0 + fx;
        const double my = std::sin(radians) * 2.0 + fy;
        double gx, gy, hx, hy, xx, xy;
        // Pascal's theorem gives the curve's point: FM cuts P1P3 at G and P3P5 at H, and P2G meets
        // P4H at X, on the conic through the five points. The chain stops at the first missing
        // intersection and the step plots nothing. For the ellipse table at t = 0, FM and P3P5 are
        // both horizontal, so there is no H.
        if (cross(P[1].x, P[1].y, P[3].x, P[3].y, fx, fy, mx, my, gx, gy) &&
            cross(fx, fy, mx, my, P[3].x, P[3].y, P[5].x, P[5].y, hx, hy) &&
            cross(P[2].x, P[2].y, gx, gy, P[4].x, P[4].y, hx, hy, xx, xy))
            plot_point(xx, xy, curve_colour);
        // A step that is zero, negative or too small to change t would keep the loop running for
        // ever, so it ends as soon as the sum stops growing.
        const double next = angle_step + t;
        if (!(next > t))
            break;
        t = next;
    }
}

// Fits plot_pixel to the visit callback that floor_sweep and sweep_conic_pixels take. The colour
// is fixed here, so the context is unused and passed as null.
void plot_curve_pixel(int16_t px, int16_t py, void*)
{
    plot_pixel(px, py, curve_colour);
}

// Draws the same markers as plain_trace before sweeping, so that this work is in both references.
void floor_trace(const point_table& P, bool from_table)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(P[i].x, P[i].y, marker_colour);
    floor_sweep(P, plot_curve_pixel, nullptr, from_table);
}

// What run_pass times. The first four run trace_conic: fast with up to 4 decision lanes, first
// with the kept directions dropped before each trace, pair with 2 lanes and scalar with 1. The
// other three replace trace_conic by a reference loop.
enum class pass { fast, first, pair, scalar, plain, floor, table_floor };

struct pass_case {
    // Points at a table of namespace scope, so copies of the case stay valid for the whole run.
    const point_table* points;
    // The kind fit_conic must report for these points; any other marks the run as an error.
    conic_kind kind;
    pass how;
    double step;
    int threads;
};

// Times one case: tracing plus fit in each iteration, with the display and the settings prepared
// outside the timed loop. Lanes, threads and step are global settings, not arguments of the
// tracing, so they are set before the loop.
void run_pass(benchmark::State& state, const pass_case& c)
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
    // plain_trace and floor_sweep read the step from this global. It is set after the values are
    // reset, so that the case's own step is the one in force.
    angle_step = c.step;
    use_sweep_threads(c.threads);
    allow_decision_lanes(c.how == pass::scalar ? 1 : c.how == pass::pair ? 2 : 4);
    int64_t steps = 0;
    for (auto _ : state) {
        if (c.how == pass::plain)
            plain_trace(*c.points);
        else if (c.how == pass::floor || c.how == pass::table_floor)
            floor_trace(*c.points, c.how == pass::table_floor);
        else {
            // Forgetting inside the timed loop makes every iteration a first pass; done once
            // before the loop, it would affect the first iteration alone.
            if (c.how == pass::first)
                forget_sweep_directions();
            trace_conic(*c.points);
        }
        // The fit is timed for the reference loops as well, so a ratio between two cases has the
        // same fit cost on both sides.
        double A, B, C, D, E, F;
        conic_kind kind = fit_conic(*c.points, A, B, C, D, E, F);
        benchmark::DoNotOptimize(kind);
        if (kind != c.kind)
            state.SkipWithError("unexpected kind");
        ++steps;
    }
    // The plain and floor loops have no exact path, so they get no such counter.
    if (c.how == pass::fast || c.how == pass::first || c.how == pass::pair || c.how == pass::scalar) {
        // The share of steps the exact path took, from the last pass.
        state.counters["undecided"] = static_cast<double>(undecided_steps());
    }
    // These settings outlive the function, and repetitions of different cases run interleaved.
    // run_hard, for one, does not set the lanes, so a limit of 1 or 2 left here would slow its
    // figures.
    allow_decision_lanes(4);
    use_sweep_threads(8);
    // Graphics close while the display is still in use; then the pointer to this function's local
    // display is dropped before the object goes away.
    closegraph();
    host::use_display(nullptr);
}

// These points satisfy x^2 + xy + y^2 + x + y = 2, whose discriminant 1 - 4 = -3 is negative,
// hence an ellipse. The first pair fills the unused entry 0.
const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

// Inputs that once sent most steps to the exact path, swept alone (no
// markers, no fit) and compared per step with the worked example swept the
// same way (the first row).
struct hard_case {
    // The benchmark's name is this with "hard_" in front.
    const char* name;
    point_table points;
};

// The first row is the divisor of the whole closing table, which looks it up as
// "hard_worked_example"; under another name every ratio would print as -1.
const hard_case hard_cases[] = {
    {"worked_example", {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}}},
    // Line pairs as a mouse user clicks them: three points on a row or a column.
    {"lines_row_y0", {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}}},
    {"lines_row_y0.5", {{0, 0}, {1, 0.5}, {-1, 0.5}, {0, 1.5}, {0, -0.5}, {2, 0.5}}},
    {"lines_row_y1", {{0, 0}, {1, 1}, {-1, 1}, {0, 2}, {0, 0}, {2, 1}}},
    {"lines_column_x0", {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 2}}},
    {"lines_row_y0.62", {{0, 0}, {1.3, 0.62}, {-0.74, 0.62}, {0.2, 1.5}, {0.4, -1.1}, {2.2, 0.62}}},
    {"lines_column_x0.62", {{0, 0}, {0.62, 1.3}, {0.62, -0.74}, {1.5, 0.2}, {-1.1, 0.4}, {0.62, 2.2}}},
    {"lines_row_through_p4", {{0, 0}, {1, 0}, {0.5, 1}, {-1, 1.5}, {-1, 0}, {2, 0}}},
    {"lines_column_through_p4", {{0, 0}, {0, 1}, {1, 0.5}, {1.5, -1}, {0, -1}, {0, 2}}},
    {"lines_p1_p2_p3", {{0, 0}, {1, 0}, {-1, 0}, {0.5, 0}, {0, 1}, {0.3, -1}}},
    // The same axes in another order: P1, P3 and P5 on y = 0, G = H = X up
    // to rounding, H's y rounding noise about the row's edge.
    {"lines_p1_p3_p5_row_y0", {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}}},
    {"far_pivot", {{0, 0}, {1e30, 0}, {0, 1e30}, {-1e30, 0}, {0, -1e30}, {7e29, 7e29}}},
    {"far_pivot_in_x", {{0, 0}, {0, 0}, {0, 1}, {1, 3}, {1e18, 1}, {1e18, 1.5}}},
    {"coincident_points", {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 1}}},
    {"coincident_off_zero", {{0, 0}, {1.3, 0.62}, {1.3, 0.62}, {-1, 2}, {2, -1}, {0, 3}}},
    {"coincident_p3_p4", {{0, 0}, {-2, 0}, {-2, 1}, {0, 1}, {0, 1}, {1, -2}}},
    {"tiny_conic", {{0, 0}, {0, 0}, {0.001, 0}, {0, 0.001}, {0.001, 0.001}, {0.0005, 0.0012}}},
    {"huge_conic", {{0, 0}, {-2e5, 0}, {-2e5, 1e5}, {0, -2e5}, {0, 1e5}, {1e5, -2e5}}},
    {"nearly_collinear", {{0, 0}, {-2, -1e-6}, {-1, 1e-6}, {0, 0}, {1, 2e-6}, {2, -1e-6}}},
};

// Times the sweep alone on one thread, so the cost per step is not hidden by the fit, the markers
// or the number of workers. It sets no step of its own and uses the one in force after the reset.
void run_hard(benchmark::State& state, const point_table& points)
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
    use_sweep_threads(1);
    int64_t steps = 0;
    for (auto _ : state)
        steps = sweep_conic_pixels(points, plot_curve_pixel, nullptr, nullptr, true);
    // A fraction of the sweep's steps, from the last iteration: 0.25 means that a quarter of them
    // were undecided.
    state.counters["undecided"] = static_cast<double>(undecided_steps()) / static_cast<double>(steps);
    use_sweep_threads(8);
    closegraph();
    host::use_display(nullptr);
}
// Points of xy = 4.
const point_table hyperbola = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}};
// Points of y = x^2. Entry 0 is again filler; the second (0, 0) is P1.
const point_table parabola = {{0, 0}, {0, 0}, {1, 1}, {-1, 1}, {2, 4}, {-2, 4}};

struct named_case {
    const char* name;
    pass_case c;
};

// The report in main builds its lookup keys from a shape and a suffix, such as "ellipse" +
// "_table_floor" or "ellipse_step_1e-5" + "_threads". Renaming a row without changing the report
// turns its ratios into -1.
const named_case cases[] = {
    {"ellipse_plain", {&ellipse, conic_kind::ellipse, pass::plain, 0.01, 1}},
    {"ellipse_floor", {&ellipse, conic_kind::ellipse, pass::floor, 0.01, 1}},
    {"ellipse_table_floor", {&ellipse, conic_kind::ellipse, pass::table_floor, 0.01, 1}},
    {"ellipse", {&ellipse, conic_kind::ellipse, pass::fast, 0.01, 1}},
    {"ellipse_first", {&ellipse, conic_kind::ellipse, pass::first, 0.01, 1}},
    {"ellipse_scalar", {&ellipse, conic_kind::ellipse, pass::scalar, 0.01, 1}},
    {"ellipse_pair", {&ellipse, conic_kind::ellipse, pass::pair, 0.01, 1}},
    {"hyperbola_plain", {&hyperbola, conic_kind::hyperbola, pass::plain, 0.01, 1}},
    {"hyperbola_floor", {&hyperbola, conic_kind::hyperbola, pass::floor, 0.01, 1}},
    {"hyperbola_table_floor", {&hyperbola, conic_kind::hyperbola, pass::table_floor, 0.01, 1}},
    {"hyperbola", {&hyperbola, conic_kind::hyperbola, pass::fast, 0.01, 1}},
    {"hyperbola_scalar", {&hyperbola, conic_kind::hyperbola, pass::scalar, 0.01, 1}},
    {"hyperbola_pair", {&hyperbola, conic_kind::hyperbola, pass::pair, 0.01, 1}},
    {"parabola_plain", {&parabola, conic_kind::parabola, pass::plain, 0.01, 1}},
    {"parabola_floor", {&parabola, conic_kind::parabola, pass::floor, 0.01, 1}},
    {"parabola_table_floor", {&parabola, conic_kind::parabola, pass::table_floor, 0.01, 1}},
    {"parabola", {&parabola, conic_kind::parabola, pass::fast, 0.01, 1}},
    {"parabola_scalar", {&parabola, conic_kind::parabola, pass::scalar, 0.01, 1}},
    {"parabola_pair", {&parabola, conic_kind::parabola, pass::pair, 0.01, 1}},
    {"ellipse_step_0.001", {&ellipse, conic_kind::ellipse, pass::fast, 0.001, 1}},
    {"ellipse_step_1e-4", {&ellipse, conic_kind::ellipse, pass::fast, 1e-4, 1}},
    {"ellipse_step_1e-5", {&ellipse, conic_kind::ellipse, pass::fast, 1e-5, 1}},
    {"ellipse_step_1e-5_threads", {&ellipse, conic_kind::ellipse, pass::fast, 1e-5, 8}},
    {"ellipse_step_1e-6", {&ellipse, conic_kind::ellipse, pass::fast, 1e-6, 1}},
    {"ellipse_step_1e-6_threads", {&ellipse, conic_kind::ellipse, pass::fast, 1e-6, 8}},
};

// The steps of a sweep at the step s.
double steps_at(double s)
{
    // Counts by repeating the additions, since rounding decides whether the last angle still falls
    // within 360. A step of 90 gives 0, 90, 180, 270 and 360, so 5. The step must be positive and
    // large enough to move t, or the loop does not end; at 1e-6 it takes about 360 million rounds.
    double t = 0.0;
    int64_t n = 0;
    while (!(t > static_cast<double>(360.0f))) {
        ++n;
        t = static_cast<double>(static_cast<long double>(s) + t);
    }
    return static_cast<double>(n);
}

// The "min" statistic given to the library. The list must not be empty, as the result of
// min_element is read at once.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// Prints as usual and keeps the fastest and the median repetition of each
// benchmark for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    // Single repetitions and failed runs are passed over; only the "min" and "median" aggregates
    // are kept. The key is the bare function name, without the suffixes for repetitions and real
    // time, so main can look up "ellipse" directly.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (run.aggregate_name == "min")
                fastest[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                median[name] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> fastest, median;
};

// Time of a over time of b: 3 ms over 2 ms gives 1.5. It is -1 when either was not measured, as
// under a benchmark filter, or when b's time is not positive.
double ratio(const std::map<std::string, double>& times, const std::string& a, const std::string& b)
{
    auto x = times.find(a), y = times.find(b);
    if (x == times.end() || y == times.end() || y->second <= 0)
        return -1;
    return x->second / y->second;
}

// What the page's timing printed: its steady passes in ms by shape, its
// decision lanes, and what it ran in (node's version, or the browser's).
struct web_passes {
    std::map<std::string, double> ms;
    int lanes = 0;
    std::string runtime;
};

// Runs the command through the shell and picks the known lines out of its output. If it cannot be
// started or prints none of them, the result stays empty and the report says "not measured".
web_passes run_web_passes(const std::string& command)
{
    web_passes w;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return w;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char name[128];
        double ms = 0;
        int isolated = 0;
        // Each pattern is tried on every line. The count returned by sscanf shows whether all the
        // fields were read, and the width 127 leaves room for the terminator in name.
        if (std::sscanf(line, " steady pass %127s %lf ms", name, &ms) == 2)
            w.ms[name] = ms;
        std::sscanf(line, " decision lanes %d", &w.lanes);
        if (std::sscanf(line, " browser %127s isolated %d", name, &isolated) == 2)
            w.runtime = std::string("headless Chromium ") + name + (isolated ? "" : " (clock at 0.1 ms)");
        // The line printed by node --version begins with "v", which is dropped here.
        if (line[0] == 'v' && std::sscanf(line, "v%127s", name) == 1)
            w.runtime = std::string("node ") + name;
    }
    pclose(pipe);
    return w;
}

}  // namespace

// Registers both tables of cases, takes out the bench's own options, runs everything, then prints
// the ratios from the times the reporter kept. The two optional comparisons start other programs
// after this build's own benchmarks have finished.
int main(int argc, char** argv)
{
    for (const named_case& n : cases) {
        // 3 repetitions at step 1e-6, 5 at 1e-5 and 15 from 1e-4 up, because a sweep grows tenfold
        // with each smaller step.
        const int repetitions = n.c.step < 1e-5 ? 3 : n.c.step < 1e-4 ? 5 : 15;
        auto* b = benchmark::RegisterBenchmark(n.name, [c = n.c](benchmark::State& s) { run_pass(s, c); });
        // At 1e-5 a sweep has about 36 million steps, long enough to time singly, so the library
        // does not choose the iteration count.
        if (n.c.step < 1e-4)
            b->Iterations(1);
        b->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly()
            ->ComputeStatistics("min", fastest)
            ->UseRealTime();
    }
    for (const hard_case& h : hard_cases) {
        const std::string name = std::string("hard_") + h.name;
        // The reference is to an element of the static array, not to a loop copy, so it still
        // holds when the benchmarks run later.
        benchmark::RegisterBenchmark(name.c_str(), [&h](benchmark::State& s) { run_hard(s, h.points); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->DisplayAggregatesOnly()
            ->ComputeStatistics("min", fastest)
            ->UseRealTime();
    }
    // --soft-bench=PATH: the same bench built with the software extended format,
    // whose steady passes are compared with this build's at the end.
    // --web-bench=PATH: the page's build of bench/web/pass_timing.cpp, run
    // under node, and with --web-driver=bench/web/pass_browser.js in headless
    // Chromium too, whose steady passes are compared with this build's.
    std::string soft_bench, web_bench, web_driver;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // rfind from position 0 tests for a prefix; 13 and 12 are the lengths of the option texts
        // up to and including "=".
        if (a.rfind("--soft-bench=", 0) == 0)
            soft_bench = a.substr(13);
        else if (a.rfind("--web-bench=", 0) == 0)
            web_bench = a.substr(12);
        else if (a.rfind("--web-driver=", 0) == 0)
            web_driver = a.substr(13);
        else
            args.push_back(argv[i]);
    }
    // Interleaving spreads each benchmark's repetitions over the run, so a slow drift of the
    // machine's speed reaches both sides of a ratio. The flag goes right after the program name,
    // ahead of the user's own arguments.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& f = reporter.fastest;
    const auto& m = reporter.median;

    std::printf("\nFastest repetitions (median repetitions in brackets)\n");
    std::printf("steady pass over the floor (target <= 2), over the plain double loop:\n");
    for (const char* shape : {"ellipse", "hyperbola", "parabola"}) {
        const std::string s = shape;
        std::printf("  %-10s floor %.2f (%.2f)  plain loop %.3f (%.3f)  scalar decisions over the floor %.2f (%.2f)\n",
                    shape, ratio(f, s, s + "_floor"), ratio(m, s, s + "_floor"), ratio(f, s, s + "_plain"),
                    ratio(m, s, s + "_plain"), ratio(f, s + "_scalar", s + "_floor"),
                    ratio(m, s + "_scalar", s + "_floor"));
    }
    std::printf("steady pass over the plain AVX2 loop with a sine and cosine table (target <= 1.3):\n");
    for (const char* shape : {"ellipse", "hyperbola", "parabola"}) {
        const std::string s = shape;
        std::printf("  %-10s %.2f (%.2f)\n", shape, ratio(f, s, s + "_table_floor"), ratio(m, s, s + "_table_floor"));
    }
    std::printf("without AVX2, the pass over the plain double loop (target <= 0.5):\n");
    for (const char* shape : {"ellipse", "hyperbola", "parabola"}) {
        const std::string s = shape;
        std::printf("  %-10s 128-bit decisions %.3f (%.3f)  scalar decisions %.3f (%.3f)\n", shape,
                    ratio(f, s + "_pair", s + "_plain"), ratio(m, s + "_pair", s + "_plain"),
                    ratio(f, s + "_scalar", s + "_plain"), ratio(m, s + "_scalar", s + "_plain"));
    }
    // The soft-bench part below reads this line back from the other program's output, so its
    // wording and its pattern there must change together.
    for (const char* shape : {"ellipse", "hyperbola", "parabola"})
        if (f.count(shape))
            std::printf("  fastest steady pass %s %.4f ms\n", shape, f.at(shape));
    std::printf("first pass (the cosines and sines not yet kept): ellipse %.4f ms, %.2f x the steady pass\n",
                f.count("ellipse_first") ? f.at("ellipse_first") : -1.0, ratio(f, "ellipse_first", "ellipse"));
    // Milliseconds to nanoseconds per step: 3.6 ms at step 0.01 is 3,600,000 ns over about 36,000
    // steps, or 100 ns.
    auto per_step = [&](const std::map<std::string, double>& times, const std::string& name, double step) {
        auto x = times.find(name);
        return x == times.end() ? -1.0 : x->second * 1e6 / steps_at(step);  // ns, from ms
    };
    // Against the first pass at 0.01: a longer sweep keeps no cosines and
    // sines, so it is a first pass throughout.
    std::printf("one thread, ns per step and over the step 0.01's first pass (target <= 1.25):\n");
    const double base = per_step(f, "ellipse_first", 0.01), base_median = per_step(m, "ellipse_first", 0.01);
    std::printf("  step 0.01   %6.2f (%6.2f)\n", base, base_median);
    const struct {
        const char* name;
        double step;
    } steps[] = {{"ellipse_step_0.001", 1e-3}, {"ellipse_step_1e-4", 1e-4}, {"ellipse_step_1e-5", 1e-5},
                 {"ellipse_step_1e-6", 1e-6}};
    for (const auto& s : steps) {
        const double a = per_step(f, s.name, s.step), b = per_step(m, s.name, s.step);
        std::printf("  step %-6g %6.2f (%6.2f)  %.2f (%.2f)\n", s.step, a, b, a / base, b / base_median);
    }
    print_fit_figures(f);
    // Capped at 8, the number the "_threads" cases ask for. The target scales with it: 8 workers
    // give 4.8.
    const int threads = std::min(8, sweep_threads());
    std::printf("%d worker threads, speed-up over one thread (target >= %.1f):\n", threads, 0.6 * threads);
    for (const char* s : {"ellipse_step_1e-5", "ellipse_step_1e-6"}) {
        const std::string name = s;
        // One thread's time is on top, so 8 ms against 2 ms prints a speed-up of 4.
        std::printf("  %-18s %.2f (%.2f)\n", s, ratio(f, name, name + "_threads"), ratio(m, name, name + "_threads"));
    }
    // The soft-bench part finds this table by the first 25 characters of this heading and by the
    // two spaces that begin each row.
    std::printf("hard cases, cost per step over the worked example's (target <= 2):\n");
    for (const hard_case& h : hard_cases) {
        const std::string name = std::string("hard_") + h.name;
        std::printf("  %-24s %.2f (%.2f)\n", h.name, ratio(f, name, "hard_worked_example"),
                    ratio(m, name, "hard_worked_example"));
    }
    if (!web_bench.empty()) {
        // Both runs first, then the figures side by side: node's, and
        // Chromium's (the browser the page is used in), which the target is on.
        const web_passes node = run_web_passes("node --version; node --no-experimental-fetch " + web_bench);
        // Without a driver the result is empty, and the Chromium column reads "not measured".
        const web_passes chromium =
            web_driver.empty() ? web_passes{} : run_web_passes("node " + web_driver + " " + web_bench);
        std::printf("the page's steady pass (%d decision lanes) over this build's, in %s and in %s"
                    " (target <= 2, on Chromium's):\n",
                    node.lanes, node.runtime.c_str(),
                    chromium.runtime.empty() ? "Chromium (not measured)" : chromium.runtime.c_str());
        for (const char* shape : {"ellipse", "hyperbola", "parabola"}) {
            const auto y = f.find(shape);
            std::printf("  %-10s", shape);
            for (const web_passes* w : {&node, &chromium}) {
                const auto x = w->ms.find(shape);
                // Both times are needed for a ratio, so this build's must have been measured too,
                // which a benchmark filter can prevent.
                if (x == w->ms.end() || y == f.end())
                    std::printf("  %-6s not measured      ", w == &node ? "node" : "chromium");
                else
                    std::printf("  %-6s %.4f ms  %.2f", w == &node ? "node" : "chromium", x->second,
                                x->second / y->second);
            }
            std::printf("\n");
        }
    }
    if (!soft_bench.empty()) {
        // The software build's steady passes, fastest repetitions, from its own run.
        const std::string command = soft_bench +
                                    " --benchmark_filter='^(ellipse|hyperbola|parabola)/' 2>/dev/null";
        std::map<std::string, double> soft;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pipe) != nullptr) {
                char name[128];
                double ms = 0;
                if (std::sscanf(line, " fastest steady pass %127s %lf ms", name, &ms) == 2)
                    soft[name] = ms;
            }
            pclose(pipe);
        }
        std::printf("software extended build's steady pass over this build's (target <= 2):\n");
        for (const char* shape : {"ellipse", "hyperbola", "parabola"}) {
            const auto x = soft.find(shape);
            const auto y = f.find(shape);
            std::printf("  %-10s %.2f\n", shape,
                        x == soft.end() || y == f.end() ? -1.0 : x->second / y->second);
        }
        // Its hard cases, the format's arithmetic in software as on arm64
        // and in the page: the table its own run prints.
        std::printf("software extended build's hard cases, cost per step over its worked example's:\n");
        if (FILE* pipe = popen((soft_bench + " --benchmark_filter='^hard_' 2>/dev/null").c_str(), "r")) {
            char line[512];
            bool table = false;
            while (std::fgets(line, sizeof line, pipe) != nullptr) {
                // The order of the three tests matters: the first line without the indent ends the
                // table before it could be printed, and the heading is recognised last, so it is
                // not copied under the one printed above.
                if (table && std::strncmp(line, "  ", 2) != 0)
                    table = false;
                if (table)
                    std::fputs(line, stdout);
                if (std::strncmp(line, "hard cases, cost per step", 25) == 0)
                    table = true;
            }
            pclose(pipe);
        }
    }
    benchmark::Shutdown();
    return 0;
}
