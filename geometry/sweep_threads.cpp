#include "geometry/sweep_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int max_threads = 8;
constexpr int max_workers = max_threads - 1;

// A worker's own use of its stack is some 30 kilobytes (the replay's slices
// the most of it), but the C library puts the thread's static thread-local
// storage at the top of the stack it is given, and a sanitizer's is large
// (the thread sanitizer's nearly 1 MB): a stack below that makes
// pthread_create fail.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(thread_sanitizer) || __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif
constexpr size_t stack_size = sanitized ? 4 << 20 : 256 << 10;

// Each thread that computes (seat 0 the caller, then the workers) has its own
// slots, so that a thread writes its blocks again and again into the same
// memory, which stays in its cache, and the caller's own blocks are in its
// cache when it hands them on. The slots are shared out evenly among the
// threads of a sweep: the fewer the threads, the more blocks each may finish
// ahead of the caller before it waits, as while the caller is kept from its
// processor. A slot is free, being filled, or ready; its state is under the
// lock, its block is written by its thread outside the lock and read by the
// caller once the slot is ready.
constexpr int slot_count = 64;
enum slot_state : int8_t { slot_free, slot_filling, slot_ready };
struct alignas(64) slot {
    slot_state state = slot_free;
    int8_t owner = 0;  // the seat whose slot it is
    int n = 0;
    int undecided = 0;
    alignas(64) sweep_block b;
};
slot ring[slot_count];

// The blocks between the caller's next one and the first that no thread has
// taken are in slots or in the hands of a thread waiting for a slot of its
// own: at most slot_count + max_threads, so fewer than window. where[k %
// window] is the slot of block k once it is ready.
constexpr int window = 128;
static_assert(window > slot_count + max_threads);
alignas(64) slot* where[window];

// The sweep in progress, all under the lock. A worker joins a sweep only
// while it is open; the caller closes it and waits for every worker that
// joined to leave before it returns, so that the next sweep finds the slots
// and this record unused.
struct alignas(64) sweep_state {
    int64_t steps = 0;
    int64_t blocks = 0;
    int (*work)(int64_t, int, sweep_block*, const void*) = nullptr;
    const void* job = nullptr;
    int64_t generation = 0;  // sweeps opened
    bool open = false;
    bool stop = false;        // closed: workers leave
    int64_t next_block = 0;   // the first block no thread has taken
    int64_t awaited = -1;     // the block the caller sleeps for, -1 when it does not
    int seats = 0;            // workers that may still join
    int busy = 0;             // workers inside the sweep
    int slots_each = 0;       // seat i's slots: ring[i * slots_each] onwards
};
sweep_state current;

alignas(64) pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t opened = PTHREAD_COND_INITIALIZER;  // workers wait here between sweeps
pthread_cond_t filled = PTHREAD_COND_INITIALIZER;  // the caller: its block is ready, or a worker left
pthread_cond_t freed[max_threads];                 // seat i: a slot of its own is free, or the sweep closed

int started = 0;        // workers made
int create_error = 0;   // the last failed pthread_create's
alignas(64) unsigned char stacks[max_workers][stack_size];

int chosen = 0;  // 0: not set

// A free slot of seat i (0 the caller), or null. Under the lock.
slot* free_slot(int i)
{
    for (int j = i * current.slots_each; j < (i + 1) * current.slots_each; ++j)
        if (ring[j].state == slot_free)
            return &ring[j];
    return nullptr;
}

// Computes block k into the free slot s. Called with the lock held, which it
// releases while it computes.
void fill(int64_t k, slot& s)
{
    const int64_t first = k * block_steps;
    const int n = static_cast<int>(std::min<int64_t>(block_steps, current.steps - first));
    int (*const work)(int64_t, int, sweep_block*, const void*) = current.work;
    const void* const job = current.job;
    s.state = slot_filling;
    pthread_mutex_unlock(&lock);
    s.n = n;
    s.undecided = work(first, n, &s.b, job);
    pthread_mutex_lock(&lock);
    s.state = slot_ready;
    where[k % window] = &s;
    if (current.awaited == k)
        pthread_cond_signal(&filled);
}

// The worker in seat i takes blocks until none is left or the sweep is
// closed; while its slots are all in use it waits for the caller to free
// one. Called with the lock held.
void work_on_sweep(int i)
{
    while (!current.stop && current.next_block < current.blocks) {
        const int64_t k = current.next_block++;
        slot* s;
        while ((s = free_slot(i)) == nullptr && !current.stop)
            pthread_cond_wait(&freed[i], &lock);
        if (current.stop)
            return;
        fill(k, *s);
    }
}

void* worker(void*)
{
    // A sweep opened before this thread first ran is joined too.
    int64_t seen = 0;
    pthread_mutex_lock(&lock);
    for (;;) {
        while (current.generation == seen)
            pthread_cond_wait(&opened, &lock);
        seen = current.generation;
        if (!current.open || current.seats == 0)
            continue;
        // The workers that join a sweep take its seats from the last down to
        // 1 (the caller's is 0): the seat is the thread's index for its slots
        // and the condition it waits on.
        const int seat = current.seats--;
        ++current.busy;
        work_on_sweep(seat);
        if (--current.busy == 0)
            pthread_cond_signal(&filled);
    }
    return nullptr;
}

// Makes workers up to n (at most max_workers); false if one could not be
// made.
bool start_workers(int n)
{
    n = std::min(n, max_workers);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page built without shared memory has no threads: every sweep
    // stays on the calling thread.
    static_cast<void>(worker);
    static_cast<void>(stacks);
    return n <= 0;
#else
    // The workers take no signals: those sent to the process reach the
    // thread that handles the terminal and the window, as with no workers.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    while (started < n) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstack(&attr, stacks[started], stack_size);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        pthread_cond_init(&freed[started + 1], nullptr);
        const int error = pthread_create(&thread, &attr, worker, nullptr);
        pthread_attr_destroy(&attr);
        if (error != 0) {
            create_error = error;
            break;
        }
        ++started;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started >= n;
#endif
}

// The processors this process may run on.
int processors()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#endif
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

int sweep_threads()
{
    if (chosen == 0)
        chosen = std::clamp(processors(), 1, max_threads);
    return chosen;
}

bool start_sweep_threads()
{
    return start_workers(sweep_threads() - 1);
}

int sweep_workers()
{
    return started;
}

int sweep_workers_error()
{
    return create_error;
}

void use_sweep_threads(int threads)
{
    chosen = std::clamp(threads, 1, max_threads);
    start_workers(chosen - 1);
}

int64_t sweep_on_threads(int64_t steps, int threads,
                         int (*work)(int64_t, int, sweep_block*, const void*), const void* job,
                         bool (*take)(const sweep_block&, int, int64_t, void*, int*),
                         void* context, int64_t* undecided, bool* stopped)
{
    *undecided = 0;
    *stopped = false;
    const int64_t blocks = (steps + block_steps - 1) / block_steps;
    if (threads <= 1 || started == 0) {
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

    // threads - 1 workers join; the others sleep on.
    pthread_mutex_lock(&lock);
    const int computing = 1 + std::min(threads - 1, started);
    current.slots_each = slot_count / computing;
    for (int j = 0; j < slot_count; ++j) {
        ring[j].state = slot_free;
        ring[j].owner = static_cast<int8_t>(j / current.slots_each);
    }
    for (slot*& w : where)
        w = nullptr;
    current.steps = steps;
    current.blocks = blocks;
    current.work = work;
    current.job = job;
    current.next_block = 0;
    current.stop = false;
    current.awaited = -1;
    current.seats = computing - 1;
    current.open = true;
    ++current.generation;
    if (current.seats == started)
        pthread_cond_broadcast(&opened);
    else
        for (int i = 0; i < current.seats; ++i)
            pthread_cond_signal(&opened);

    // The caller computes a block itself whenever the one it is to hand on
    // next is not ready and a slot of its own is free, and sleeps only when
    // neither: it never waits while there is work, and waits without using
    // the processor. A worker whose slot it frees is woken once the caller
    // lets go of the lock (or before it computes or sleeps), so that the
    // worker does not wake only to wait for the lock.
    int64_t handed = 0;
    int to_wake = 0;  // the seat whose slot the caller freed last; 0: none
    for (int64_t k = 0; k < blocks; ++k) {
        slot*& ready = where[k % window];
        while (ready == nullptr) {
            if (to_wake != 0)
                pthread_cond_signal(&freed[to_wake]);
            to_wake = 0;
            slot* own = current.next_block < blocks ? free_slot(0) : nullptr;
            if (own != nullptr) {
                fill(current.next_block++, *own);
            } else {
                current.awaited = k;
                pthread_cond_wait(&filled, &lock);
                current.awaited = -1;
            }
        }
        slot& s = *ready;
        ready = nullptr;
        pthread_mutex_unlock(&lock);
        if (to_wake != 0)
            pthread_cond_signal(&freed[to_wake]);
        *undecided += s.undecided;
        int taken = 0;
        const bool going = take(s.b, s.n, k * block_steps, context, &taken);
        handed += taken;
        pthread_mutex_lock(&lock);
        s.state = slot_free;
        to_wake = s.owner;
        if (!going) {
            *stopped = true;
            break;
        }
    }
    current.stop = true;
    current.open = false;
    for (int i = 1; i <= started; ++i)
        pthread_cond_signal(&freed[i]);
    while (current.busy != 0)
        pthread_cond_wait(&filled, &lock);
    pthread_mutex_unlock(&lock);
    return handed;
}
