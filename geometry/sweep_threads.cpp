#include "geometry/sweep_threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr int max_threads = 8;
constexpr int slots = 4 * max_threads;
constexpr size_t stack_size = 256 * 1024;

// Block k goes into slot k % slots when the slot's turn is k, that is once
// the caller has taken block k - slots; ready when it is filled.
struct slot {
    std::atomic<int64_t> turn{0};
    std::atomic<bool> ready{false};
    int n = 0;
    int undecided = 0;
    sweep_block b;
};

// The sweep in progress. Set under the lock while no worker is in a sweep;
// a worker joins only while it is open, and the caller closes it and waits
// for every worker that joined to leave before the next sweep.
struct sweep_job {
    int64_t steps = 0;
    int64_t blocks = 0;
    int (*work)(int64_t, int, sweep_block*, const void*) = nullptr;
    const void* job = nullptr;
    bool open = false;
    std::atomic<int64_t> next_block{0};
    std::atomic<bool> stop{false};
    std::atomic<int> busy{0};  // workers inside the sweep
};

slot ring[slots];
sweep_job current;

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake = PTHREAD_COND_INITIALIZER;
int64_t generation = 0;  // sweeps started; under lock
int started = 0;         // worker threads made
alignas(64) unsigned char stacks[max_threads][stack_size];

int chosen = 0;  // 0: not set

void pause_briefly()
{
    sched_yield();
}

// Takes blocks until none is left (or the sweep is stopped).
void work_on_sweep()
{
    for (;;) {
        const int64_t k = current.next_block.fetch_add(1);
        if (k >= current.blocks || current.stop.load())
            return;
        slot& s = ring[k % slots];
        while (s.turn.load(std::memory_order_acquire) != k) {
            if (current.stop.load())
                return;
            pause_briefly();
        }
        const int64_t first = k * block_steps;
        s.n = static_cast<int>(std::min<int64_t>(block_steps, current.steps - first));
        s.undecided = current.work(first, s.n, &s.b, current.job);
        s.ready.store(true, std::memory_order_release);
    }
}

void* worker(void*)
{
    int64_t seen = 0;
    for (;;) {
        pthread_mutex_lock(&lock);
        while (generation == seen)
            pthread_cond_wait(&wake, &lock);
        seen = generation;
        const bool join = current.open;
        if (join)
            current.busy.fetch_add(1);
        pthread_mutex_unlock(&lock);
        if (!join)
            continue;
        work_on_sweep();
        current.busy.fetch_sub(1);
    }
    return nullptr;
}

// Makes the worker threads up to n; false if none could be made.
bool start_workers(int n)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page built without shared memory has no threads: every sweep
    // stays on the calling thread.
    static_cast<void>(n);
    static_cast<void>(worker);
    static_cast<void>(started);
    static_cast<void>(stacks);
    return false;
#else
    while (started < n) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstack(&attr, stacks[started], stack_size);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        const bool made = pthread_create(&thread, &attr, worker, nullptr) == 0;
        pthread_attr_destroy(&attr);
        if (!made)
            break;
        ++started;
    }
    return started > 0;
#endif
}

}  // namespace

int sweep_threads()
{
    if (chosen == 0)
        chosen = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, max_threads);
    return chosen;
}

void use_sweep_threads(int threads)
{
    chosen = std::clamp(threads, 1, max_threads);
}

int64_t sweep_on_threads(int64_t steps, int threads,
                         int (*work)(int64_t, int, sweep_block*, const void*), const void* job,
                         bool (*take)(const sweep_block&, int, int64_t, void*, int*),
                         void* context, int64_t* undecided, bool* stopped)
{
    *undecided = 0;
    *stopped = false;
    threads = std::min(threads, max_threads);
    const bool workers = threads > 1 && start_workers(threads);
    const int64_t blocks = (steps + block_steps - 1) / block_steps;
    if (!workers) {
        static sweep_block b;
        for (int64_t k = 0; k < blocks; ++k) {
            const int64_t first = k * block_steps;
            const int n = static_cast<int>(std::min<int64_t>(block_steps, steps - first));
            *undecided += work(first, n, &b, job);
            int taken = 0;
            if (!take(b, n, first, context, &taken)) {
                *stopped = true;
                return first + taken;
            }
        }
        return steps;
    }

    pthread_mutex_lock(&lock);
    for (int i = 0; i < slots; ++i) {
        ring[i].turn.store(i);
        ring[i].ready.store(false);
    }
    current.steps = steps;
    current.blocks = blocks;
    current.work = work;
    current.job = job;
    current.next_block.store(0);
    current.stop.store(false);
    current.open = true;
    ++generation;
    pthread_cond_broadcast(&wake);
    pthread_mutex_unlock(&lock);

    int64_t handed = 0;
    for (int64_t k = 0; k < blocks; ++k) {
        slot& s = ring[k % slots];
        while (!s.ready.load(std::memory_order_acquire))
            pause_briefly();
        *undecided += s.undecided;
        int taken = 0;
        const bool going = take(s.b, s.n, k * block_steps, context, &taken);
        handed += taken;
        s.ready.store(false, std::memory_order_relaxed);
        s.turn.store(k + slots, std::memory_order_release);
        if (!going) {
            *stopped = true;
            break;
        }
    }
    // Every worker leaves the sweep before the slots are used again.
    current.stop.store(true);
    pthread_mutex_lock(&lock);
    current.open = false;
    pthread_mutex_unlock(&lock);
    while (current.busy.load() != 0)
        pause_briefly();
    return handed;
}
