// Long sweeps on several threads. The steps go in blocks: worker threads and
// the calling thread compute blocks (each block's pixels into its own
// buffer), the calling thread takes them in the order of their steps, so
// what it hands on is the same, in the same order, as from one thread. The
// workers are made once, at start-up, on static stacks, and sleep between
// sweeps and whenever they have nothing to do; nothing is allocated after.
#pragma once

#include <cstdint>

constexpr int block_steps = 4096;

// The outcome of a block of steps: the angles, and for each step whether it
// plots and its pixel (see sweep_vector.h); and, listed where the block is
// computed, the steps that plot a pixel other than the step before them
// that plots, so that the thread handing the block on reads those alone and
// not the whole block from another processor's cache.
struct sweep_block {
    double next_angle;  // the angle of the step after the block; NaN if the sweep ends there
    int visits;         // steps in visit_step; -1 where the block lists none
    double t[block_steps];
    int8_t outcome[block_steps];
    int16_t column[block_steps];
    int16_t row[block_steps];
    int16_t visit_step[block_steps];  // in increasing order
};

// Threads a long sweep computes on, the calling thread among them: the
// processors this process may run on (its affinity mask), at most 8.
int sweep_threads();

// Makes the worker threads sweep_threads() needs (one fewer than it, since
// the calling thread computes too). Called once at start-up, before anything
// else runs; true when every worker started. A worker that cannot start
// leaves the sweeps to fewer threads, with the same outcome.
bool start_sweep_threads();

// Workers made so far, and the error of the last pthread_create that failed
// (0 when none did), for the tests and the bench.
int sweep_workers();
int sweep_workers_error();

// For the tests and the bench: sets the count sweep_threads() returns (1: no
// workers) and makes the workers it needs.
void use_sweep_threads(int threads);

// Computes the blocks of steps [0, steps) by work(first step, count, block,
// job), which returns its count of undecided steps, on that many threads (1:
// on the calling thread alone), and hands each to take(block, count, first
// step, context, &taken) on the calling thread in order; when take returns
// false the sweep ends after the steps it took. Returns the steps taken;
// *undecided the sum of work's counts over the blocks handed over, *stopped
// whether take ended the sweep. No worker is inside the sweep once it
// returns.
int64_t sweep_on_threads(int64_t steps, int threads,
                         int (*work)(int64_t first, int n, sweep_block* b, const void* job),
                         const void* job,
                         bool (*take)(const sweep_block& b, int n, int64_t first, void* context,
                                      int* taken),
                         void* context, int64_t* undecided, bool* stopped);
