// Long sweeps on worker threads. The steps go in blocks: the workers compute
// blocks (each block's pixels into its own buffer), the calling thread takes
// them in the order of their steps, so what it hands on is the same, in the
// same order, as from one thread. The threads are made once, on static
// stacks, and wait between sweeps; nothing is allocated.
#pragma once

#include <cstdint>

constexpr int block_steps = 4096;

// The outcome of a block of steps: the angles, and for each step whether it
// plots and its pixel (see sweep_vector.h).
struct sweep_block {
    double t[block_steps];
    double next_angle;  // the angle of the step after the block; NaN if the sweep ends there
    int8_t outcome[block_steps];
    int16_t column[block_steps];
    int16_t row[block_steps];
};

// Worker threads a long sweep uses: the processor's cores, at most 8; 1
// where there is no second core. For tests and the bench, use_sweep_threads
// sets it (1: no workers).
int sweep_threads();
void use_sweep_threads(int threads);

// Computes the blocks of steps [0, steps) by work(first step, count, block,
// job), which returns its count of undecided steps, on that many worker
// threads (1: on the calling thread alone), and hands each to take(block,
// count, first step, context, &taken) on the calling thread in order; when
// take returns false the sweep ends after the steps it took. Returns the
// steps taken; *undecided the sum of work's counts over the blocks handed
// over, *stopped whether take ended the sweep.
int64_t sweep_on_threads(int64_t steps, int threads,
                         int (*work)(int64_t first, int n, sweep_block* b, const void* job),
                         const void* job,
                         bool (*take)(const sweep_block& b, int n, int64_t first, void* context,
                                      int* taken),
                         void* context, int64_t* undecided, bool* stopped);
