// Sweeps on several threads: blocks handed on whole, in order, from the
// right sweep, the sweep stopping where the taker says, the workers started
// and computing, the caller woken for the block it is to hand on next, and
// many short sweeps back to back, each closed part way
// and the next run whole, against the same sweep on one thread. Built with
// the thread sanitizer too (ZANTIRO_SANITIZE=thread), where a race between a
// sweep's end and a worker still in it is reported.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <vector>

#include "base/program_values.h"
#include "geometry/sweep_threads.h"
#include "geometry/tracing.h"

namespace {

// A sweep of synthetic blocks: step s of sweep `id` has the angle
// id * 2^32 + s, and block k counts k % 5 undecided steps.
struct counting_job {
    int64_t id;
};

int count_steps(int64_t first, int n, sweep_block* b, const void* job)
{
    const int64_t id = static_cast<const counting_job*>(job)->id;
    for (int i = 0; i < n; ++i) {
        b->t[i] = static_cast<double>(id * (int64_t{1} << 32) + first + i);
        b->outcome[i] = static_cast<int8_t>((first + i) % 3);
    }
    b->next_angle = static_cast<double>(first + n);
    return static_cast<int>(first / block_steps % 5);
}

struct taker {
    int64_t id;
    int64_t stop_at;  // the step the taker stops before; -1: never
    int64_t next = 0;  // the first step of the block it expects
    int64_t undecided = 0;
    bool wrong = false;
};

bool take_steps(const sweep_block& b, int n, int64_t first, void* context, int* taken)
{
    taker& t = *static_cast<taker*>(context);
    t.wrong = t.wrong || first != t.next || n < 1 || n > block_steps || first % block_steps != 0 ||
              b.next_angle != static_cast<double>(first + n);
    for (int i = 0; i < n; ++i)
        t.wrong = t.wrong || b.t[i] != static_cast<double>(t.id * (int64_t{1} << 32) + first + i) ||
                  b.outcome[i] != (first + i) % 3;
    t.undecided += first / block_steps % 5;
    t.next = first + n;
    if (t.stop_at >= first && t.stop_at < first + n) {
        *taken = static_cast<int>(t.stop_at - first);
        return false;
    }
    *taken = n;
    return true;
}

int64_t sweeps_made = 0;

// Runs one synthetic sweep and checks what it handed on and returned.
void check_sweep(int64_t steps, int threads, int64_t stop_at)
{
    const counting_job job = {++sweeps_made};
    taker t = {job.id, stop_at};
    int64_t undecided = -1;
    bool stopped = false;
    const int64_t taken =
        sweep_on_threads(steps, threads, count_steps, &job, take_steps, &t, &undecided, &stopped);
    const bool stops = stop_at >= 0 && stop_at < steps;
    ASSERT_FALSE(t.wrong);
    EXPECT_EQ(taken, stops ? stop_at : steps);
    EXPECT_EQ(stopped, stops);
    // The blocks up to the one it stopped in, whole.
    const int64_t blocks = stops ? stop_at / block_steps + 1 : (steps + block_steps - 1) / block_steps;
    EXPECT_EQ(t.next, std::min(steps, blocks * block_steps));
    int64_t expected = 0;
    for (int64_t k = 0; k < blocks; ++k)
        expected += k % 5;
    EXPECT_EQ(undecided, expected);
    EXPECT_EQ(t.undecided, expected);
}

TEST(SweepThreads, BlocksInOrderWholeAndStoppedWhereTheTakerSays)
{
    constexpr int64_t B = block_steps;
    const struct {
        int64_t steps;
        int64_t stop_at;
    } cases[] = {
        {0, -1},         {1, -1},           {B - 1, -1},          {B, -1},      {B + 1, -1},
        {97 * B + 5, -1},  // more blocks than all the threads' slots
        {97 * B + 5, 0},   {97 * B + 5, 17}, {97 * B + 5, B},     {97 * B + 5, 40 * B + 1},
        {97 * B + 5, 97 * B + 4},            {97 * B + 5, 97 * B + 5},
    };
    for (int threads : {1, 2, 3, 8}) {
        use_sweep_threads(threads);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << c.steps << " steps, stop at "
                                            << c.stop_at);
            check_sweep(c.steps, threads, c.stop_at);
        }
    }
    use_sweep_threads(8);
}

// The calling thread's first block waits for a block of another thread, so
// that the sweep finishes only if a worker computes.
std::atomic<pthread_t> caller;
std::atomic<int> blocks_elsewhere;

int wait_for_a_worker(int64_t first, int n, sweep_block* b, const void* job)
{
    if (pthread_equal(pthread_self(), caller.load())) {
        if (first == 0)
            while (blocks_elsewhere.load() == 0)
                blocks_elsewhere.wait(0);
    } else {
        blocks_elsewhere.fetch_add(1);
        blocks_elsewhere.notify_all();
    }
    return count_steps(first, n, b, job);
}

TEST(SweepThreads, EveryWorkerStartsAndComputes)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "a page without threads makes no workers";
#endif
    use_sweep_threads(8);
    ASSERT_EQ(sweep_workers(), 7);
    EXPECT_EQ(sweep_workers_error(), 0);
    caller = pthread_self();
    blocks_elsewhere = 0;
    const counting_job job = {++sweeps_made};
    taker t = {job.id, -1};
    int64_t undecided = 0;
    bool stopped = false;
    const int64_t steps = 50 * block_steps;
    EXPECT_EQ(sweep_on_threads(steps, 8, wait_for_a_worker, &job, take_steps, &t, &undecided, &stopped),
              steps);
    EXPECT_FALSE(t.wrong);
    EXPECT_GT(blocks_elsewhere.load(), 0);
}

// The caller's first block waits for a worker to start one, and the
// worker's first block is done only once the caller sleeps, having computed
// more blocks since, which fill its own slots while it waits for the
// worker's: the sweep finishes only if the caller is woken when the block it
// is to hand on next is done. The caller's state is read from /proc; where
// it cannot be, the worker waits a while instead.
pid_t caller_task;
std::atomic<int> caller_blocks, worker_blocks;

bool caller_sleeps()
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(caller_task));
    FILE* stat = std::fopen(path, "r");
    if (stat == nullptr)
        return false;
    char state = 0;
    const bool read = std::fscanf(stat, "%*d (%*[^)]) %c", &state) == 1;
    std::fclose(stat);
    return read && state == 'S';
}

int wait_for_the_caller_to_sleep(int64_t first, int n, sweep_block* b, const void* job)
{
    if (gettid() == caller_task) {
        if (caller_blocks.fetch_add(1) == 0)
            while (worker_blocks.load() == 0)
                worker_blocks.wait(0);
    } else if (worker_blocks.fetch_add(1) == 0) {
        worker_blocks.notify_all();
        for (int i = 0; i < 2000 && !(caller_blocks.load() > 1 && caller_sleeps()); ++i)
            usleep(1000);
    }
    return count_steps(first, n, b, job);
}

TEST(SweepThreads, TheCallerWokenForTheBlockItHandsOnNext)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "a page without threads makes no workers";
#endif
    use_sweep_threads(2);
    caller_task = gettid();
    caller_blocks = 0;
    worker_blocks = 0;
    const counting_job job = {++sweeps_made};
    taker t = {job.id, -1};
    int64_t undecided = 0;
    bool stopped = false;
    const int64_t steps = 97 * block_steps + 5;
    EXPECT_EQ(sweep_on_threads(steps, 2, wait_for_the_caller_to_sleep, &job, take_steps, &t, &undecided,
                               &stopped),
              steps);
    EXPECT_FALSE(t.wrong);
    use_sweep_threads(8);
}

// Short sweeps back to back, most closed part way at a different step each
// time: each must hand on its own blocks only, whatever a worker of the sweep
// before was still doing.
TEST(SweepThreads, ManyShortSweepsClosedPartWay)
{
    constexpr int64_t B = block_steps;
    for (int threads : {2, 8}) {
        use_sweep_threads(threads);
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(testing::Message() << threads << " threads, sweep " << i);
            const int64_t steps = (3 + i % 29) * B + i;
            const int64_t stop_at = i % 4 == 3 ? -1 : (i * 7919) % steps;
            check_sweep(steps, threads, stop_at);
            if (HasFatalFailure())
                return;
        }
    }
    use_sweep_threads(8);
}

struct pixel_log {
    std::vector<int32_t> pixels;
    int looks_left;
};

void log_pixel(int16_t px, int16_t py, void* context)
{
    static_cast<pixel_log*>(context)->pixels.push_back(px * 65536 + py);
}

bool close_when_done(int64_t, double, void* context)
{
    return --static_cast<pixel_log*>(context)->looks_left < 0;
}

// The conic's sweep, closed after a number of looks (-1: never), on the
// given threads.
int64_t conic_sweep(int threads, int looks, pixel_log* log)
{
    use_sweep_threads(threads);
    log->pixels.clear();
    log->looks_left = looks;
    const sweep_watch closing = {close_when_done, log, 4096};
    return sweep_conic_pixels({{0, 0}, {1, 4}, {2, 2}, {4, 1}, {-1, -4}, {-2, -2}}, log_pixel, log,
                              looks >= 0 ? &closing : nullptr);
}

TEST(SweepThreads, ConicSweepsClosedAndRunAgainAsOnOneThread)
{
    reset_program_values();
    angle_step = 2e-4;  // 1.8 million steps: on threads
    for (int looks : {-1, 0, 3, 60, 250}) {
        SCOPED_TRACE(looks);
        pixel_log one, many;
        const int64_t steps = conic_sweep(1, looks, &one);
        ASSERT_GT(one.pixels.size(), 0u);
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(conic_sweep(threads, looks, &many), steps);
            EXPECT_TRUE(many.pixels == one.pixels);
        }
    }
    use_sweep_threads(8);
    reset_program_values();
}

}  // namespace
