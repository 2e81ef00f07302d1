// Long sweeps on one thread and on several: the threads the affinity mask
// gives, the workers that could not start, and the CPU time (every thread's,
// user and system, from getrusage) of the same pass on each count against
// one thread's. Each processor count runs in a child process whose affinity
// mask holds that many processors, as a run under taskset would, so that
// its workers are made under that mask at its start.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/pass.h"
#include "base/program_values.h"
#include "geometry/sweep_threads.h"
#include "host/display.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "tests/support/headless.h"

namespace {

const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

double cpu_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double system_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) * 1e-6;
}

int process_threads()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return -1;
}

// Keeps count processors of the allowed set, from its first-th on.
bool keep_processors(int first, int count)
{
    cpu_set_t all, some;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    CPU_ZERO(&some);
    int seen = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu)
        if (CPU_ISSET(cpu, &all) && seen++ >= first)
            CPU_SET(cpu, &some);
    return CPU_COUNT(&some) == count && sched_setaffinity(0, sizeof some, &some) == 0;
}

struct figures {
    int processors = 0;
    int threads = 0;          // sweep_threads()
    int workers = 0;          // made
    int create_error = 0;
    int process_threads = 0;  // after start-up
    double wall = 0;          // fastest pass, s
    double cpu = 0;           // the least CPU of a pass, s
    double system = 0;        // its system share, s
    long switches = 0;        // the process's voluntary context switches over the passes
};

// In a child restricted to the given processors: start-up as the program's,
// then passes at the step, the fastest and the least CPU of them.
figures measure(int processors, double step, int passes)
{
    figures f;
    f.processors = processors;
    f.threads = sweep_threads();
    start_sweep_threads();
    f.workers = sweep_workers();
    f.create_error = sweep_workers_error();
    f.process_threads = process_threads();
    host::headless_display display(true);
    platform::use_terminal(false);
    host::use_display(&display);
    reset_program_values();
    if (!start_graphics())
        return f;
    select_plot_area();
    angle_step = step;
    f.wall = f.cpu = 1e30;
    rusage u0;
    getrusage(RUSAGE_SELF, &u0);
    for (int i = 0; i < passes; ++i) {
        const double c0 = cpu_seconds(), s0 = system_seconds();
        const auto w0 = std::chrono::steady_clock::now();
        trace_conic(ellipse);
        const auto w1 = std::chrono::steady_clock::now();
        const double c = cpu_seconds() - c0, s = system_seconds() - s0;
        f.wall = std::min(f.wall, std::chrono::duration<double>(w1 - w0).count());
        if (c < f.cpu) {
            f.cpu = c;
            f.system = s;
        }
    }
    rusage u1;
    getrusage(RUSAGE_SELF, &u1);
    f.switches = (u1.ru_nvcsw - u0.ru_nvcsw) / passes;
    closegraph();
    host::use_display(nullptr);
    return f;
}

// Runs measure in copies child processes at once, the i-th on processors
// [i * processors, (i + 1) * processors) of the allowed set, and returns
// their figures.
bool measure_in_children(int processors, int copies, double step, int passes, figures* f)
{
    int pipe_ends[8][2];
    pid_t children[8];
    for (int i = 0; i < copies; ++i) {
        if (pipe(pipe_ends[i]) != 0)
            return false;
        children[i] = fork();
        if (children[i] == 0) {
            close(pipe_ends[i][0]);
            figures mine;
            if (keep_processors(i * processors, processors))
                mine = measure(processors, step, passes);
            const bool sent = write(pipe_ends[i][1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
            _exit(sent ? 0 : 1);
        }
        close(pipe_ends[i][1]);
    }
    bool got = true;
    for (int i = 0; i < copies; ++i) {
        got = children[i] > 0 && read(pipe_ends[i][0], &f[i], sizeof f[i]) == static_cast<ssize_t>(sizeof f[i]) &&
              f[i].processors == processors && got;
        close(pipe_ends[i][0]);
        int status = 0;
        if (children[i] > 0)
            waitpid(children[i], &status, 0);
    }
    return got;
}

}  // namespace

int main(int argc, char** argv)
{
    // The step of the long sweep, the passes of each count and a count to
    // compare with one thread alone; by default a sweep of 36 million steps,
    // on 1, 2, 3, 4, 8 and all the processors.
    const double step = argc > 1 ? std::atof(argv[1]) : 1e-5;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 5;
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    const int available = CPU_COUNT(&allowed);

    std::vector<int> counts = {1, 2, 3, 4, 8, available};
    if (argc > 3)
        counts = {1, std::atoi(argv[3])};
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int n) { return n > available; }),
                 counts.end());

    std::printf("Long sweeps on threads: the ellipse at step %g, %d passes on each count, each count "
                "in a process restricted to that many processors\n",
                step, passes);
    std::printf("%10s %8s %8s %8s %9s %9s %9s %9s %12s %9s %10s\n", "processors", "threads", "workers",
                "process", "wall ms", "CPU ms", "system", "switches", "CPU/1 thread", "speed-up",
                "machine");
    figures one;
    bool all_started = true;
    double worst = 0;
    for (int n : counts) {
        figures f;
        if (!measure_in_children(n, 1, step, passes, &f)) {
            std::printf("%10d  (could not be measured)\n", n);
            continue;
        }
        if (n == 1)
            one = f;
        const double cpu_ratio = one.cpu > 0 ? f.cpu / one.cpu : -1;
        if (n > 1)
            worst = std::max(worst, cpu_ratio);
        // The machine's own share: the same pass in min(n, 8) processes at
        // once, each on one processor, against one alone.
        double machine = 1;
        figures copies[8];
        const int c = std::min(n, 8);
        if (n > 1 && measure_in_children(1, c, step, passes, copies)) {
            machine = 0;
            for (int i = 0; i < c; ++i)
                machine += copies[i].cpu / one.cpu / c;
        }
        std::printf("%10d %8d %8d %8d %9.1f %9.1f %9.1f %9ld %12.3f %9.2f %10.3f\n", n, f.threads, f.workers,
                    f.process_threads, f.wall * 1e3, f.cpu * 1e3, f.system * 1e3, f.switches, cpu_ratio,
                    one.wall > 0 ? one.wall / f.wall : -1, machine);
        if (f.workers != f.threads - 1) {
            all_started = false;
            std::printf("  WORKERS NOT STARTED: %d of %d, pthread_create: %s\n", f.threads - 1 - f.workers,
                        f.threads - 1, std::strerror(f.create_error));
        }
    }
    std::printf("machine: the CPU of a pass when that many single-thread passes run at once, over one "
                "alone\n");
    std::printf("threads from the affinity mask, at most 8 (target): %s\n",
                all_started ? "every worker started" : "SOME WORKERS DID NOT START");
    std::printf("threaded sweep's CPU over one thread's, the largest (target <= 1.15): %.3f\n", worst);
    return all_started ? 0 : 1;
}
