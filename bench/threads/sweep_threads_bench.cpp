// Long sweeps on one thread and on several: the threads the affinity mask
// gives, the workers that could not start, and the CPU time (every thread's,
// user and system, from getrusage) of a threaded pass against the same pass
// on one thread. Each processor count runs in a child process whose affinity
// mask holds that many processors, as a run under taskset would, so that its
// workers are made under that mask at its start; there the one-thread and the
// threaded passes alternate, so that both meet the same load of the machine.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/pass.h"
#include "base/program_values.h"
#include "geometry/sweep_angles.h"
#include "geometry/sweep_threads.h"
#include "geometry/sweep_vector.h"
#include "geometry/tracing.h"
#include "host/display.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screen/layout.h"
#include "tests/support/headless.h"

namespace {

const point_table ellipse = {{0, 0}, {-2, 0}, {-2, 1}, {0, -2}, {0, 1}, {1, -2}};

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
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

// Keeps the first count processors of the allowed set.
bool keep_processors(int count)
{
    cpu_set_t all, some;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    CPU_ZERO(&some);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu)
        if (CPU_ISSET(cpu, &all))
            CPU_SET(cpu, &some);
    return CPU_COUNT(&some) == count && sched_setaffinity(0, sizeof some, &some) == 0;
}

// One way of sweeping: the fastest pass, the least CPU of a pass and its
// system share, the voluntary context switches (sleeps) a pass.
struct pass_figures {
    double wall = 1e30, cpu = 1e30, system = 0;
    long switches = 0;
};

struct figures {
    int processors = 0;
    int threads = 0;          // sweep_threads()
    int workers = 0;          // made
    int create_error = 0;
    int process_threads = 0;  // after start-up
    pass_figures one, many;
    double machine = 0;  // the same decisions' CPU on that many threads sharing nothing, over one thread's
};

void time_pass(pass_figures* p, int passes)
{
    rusage u0, u1;
    getrusage(RUSAGE_SELF, &u0);
    const auto w0 = std::chrono::steady_clock::now();
    trace_conic(ellipse);
    const auto w1 = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &u1);
    const double cpu = seconds(u1.ru_utime) + seconds(u1.ru_stime) - seconds(u0.ru_utime) - seconds(u0.ru_stime);
    p->wall = std::min(p->wall, std::chrono::duration<double>(w1 - w0).count());
    if (cpu < p->cpu) {
        p->cpu = cpu;
        p->system = seconds(u1.ru_stime) - seconds(u0.ru_stime);
    }
    p->switches += (u1.ru_nvcsw - u0.ru_nvcsw) / passes;
}

// The machine's own share, beside the sweep: the same blocks of the same
// sweep decided on `threads` threads at once, each thread every threads-th
// block into a buffer of its own and nothing handed on, against all of them
// on one thread; the CPU time of every thread. Threads that share nothing
// still pay for sharing the processors' caches, memory and clock.
struct share_job {
    angle_plan plan;
    world_point F;
    sweep_shape shape;
};
share_job share;
volatile int16_t share_sink;

double share_seconds(int first_block, int threads)
{
    timespec t0, t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    static thread_local sweep_block b;
    const int64_t steps = share.plan.steps;
    for (int64_t first = int64_t{first_block} * block_steps; first < steps;
         first += int64_t{threads} * block_steps) {
        const int n = static_cast<int>(std::min<int64_t>(block_steps, steps - first));
        fill_angles(share.plan, first, n, b.t);
        decide_steps(ellipse, share.F, b.t, n, b.outcome, b.column, b.row, &share.shape);
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    share_sink = b.column[0];
    return static_cast<double>(t1.tv_sec - t0.tv_sec) + static_cast<double>(t1.tv_nsec - t0.tv_nsec) * 1e-9;
}

void time_share(int threads, double* alone, double* together)
{
    *alone = std::min(*alone, share_seconds(0, 1));
    std::vector<double> each(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        running.emplace_back(
            [&each, i, threads] { each[static_cast<size_t>(i)] = share_seconds(i, threads); });
    double sum = 0;
    for (int i = 0; i < threads; ++i) {
        running[static_cast<size_t>(i)].join();
        sum += each[static_cast<size_t>(i)];
    }
    *together = std::min(*together, sum);
}

// In a child restricted to the given processors: start-up as the program's,
// then passes at the step, on one thread and on all, alternately.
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
    plan_angles(step, &share.plan);
    intersect_lines(ellipse[2], ellipse[5], ellipse[1], ellipse[4], &share.F);
    find_sweep_shape(ellipse, share.F, &share.shape);
    double alone = 1e30, together = 1e30;
    for (int i = 0; i < passes; ++i) {
        use_sweep_threads(1);
        time_pass(&f.one, passes);
        use_sweep_threads(f.threads);
        time_pass(&f.many, passes);
        time_share(f.threads, &alone, &together);
    }
    closegraph();
    host::use_display(nullptr);
    f.machine = together / alone;
    return f;
}

// Runs measure in a child process and returns its figures.
bool measure_in_child(int processors, double step, int passes, figures* f)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        figures mine;
        if (keep_processors(processors))
            mine = measure(processors, step, passes);
        const bool sent = write(pipe_ends[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
        _exit(sent ? 0 : 1);
    }
    close(pipe_ends[1]);
    const bool got = child > 0 && read(pipe_ends[0], f, sizeof *f) == static_cast<ssize_t>(sizeof *f);
    close(pipe_ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return got && f->processors == processors;
}

}  // namespace

int main(int argc, char** argv)
{
    // The step of the long sweep, the passes of each kind and a processor
    // count alone; by default a sweep of 36 million steps, on 1, 2, 3, 4, 8
    // and all the processors.
    const double step = argc > 1 ? std::atof(argv[1]) : 1e-5;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 5;
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    const int available = CPU_COUNT(&allowed);
    std::vector<int> counts = {1, 2, 3, 4, 8, available};
    if (argc > 3)
        counts = {std::atoi(argv[3])};
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int n) { return n > available; }),
                 counts.end());

    std::printf("Long sweeps on threads: the ellipse at step %g, %d passes on one thread and %d on all "
                "alternately, in a process restricted to that many processors\n",
                step, passes, passes);
    std::printf("%10s %7s %7s %7s | %8s %8s %6s | %8s %8s %6s %8s | %9s %8s %8s\n", "processors",
                "threads", "workers", "process", "1: wall", "CPU", "system", "N: wall", "CPU", "system",
                "sleeps", "CPU N/1", "speed-up", "machine");
    bool all_started = true;
    double worst = 0, worst_machine = 1;
    for (int n : counts) {
        figures f;
        if (!measure_in_child(n, step, passes, &f)) {
            std::printf("%10d  (could not be measured)\n", n);
            continue;
        }
        const double cpu_ratio = f.many.cpu / f.one.cpu;
        if (n > 1 && cpu_ratio > worst) {
            worst = cpu_ratio;
            worst_machine = f.machine;
        }
        std::printf("%10d %7d %7d %7d | %8.1f %8.1f %6.1f | %8.1f %8.1f %6.1f %8ld | %9.3f %8.2f %8.3f\n", n,
                    f.threads, f.workers, f.process_threads, f.one.wall * 1e3, f.one.cpu * 1e3,
                    f.one.system * 1e3, f.many.wall * 1e3, f.many.cpu * 1e3, f.many.system * 1e3,
                    f.many.switches, cpu_ratio, f.one.wall / f.many.wall, f.machine);
        if (f.workers != f.threads - 1) {
            all_started = false;
            std::printf("  WORKERS NOT STARTED: %d of %d, pthread_create: %s\n", f.threads - 1 - f.workers,
                        f.threads - 1, std::strerror(f.create_error));
        }
    }
    std::printf("(ms; processors: the affinity mask; threads: those the sweep computes on, the caller "
                "among them; process: the process's threads after start-up; sleeps: voluntary context "
                "switches a pass; machine: the CPU of the same blocks' decisions on that many threads sharing "
                "nothing, over one thread's)\n");
    std::printf("threads from the affinity mask, at most 8: %s\n",
                all_started ? "every worker started" : "SOME WORKERS DID NOT START");
    std::printf("threaded sweep's CPU over one thread's, the largest (target <= 1.15): %.3f; over the "
                "machine's share there: %.3f\n",
                worst, worst / worst_machine);
    return all_started ? 0 : 1;
}
