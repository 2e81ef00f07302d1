// The hand-off of a decided block: which of its steps give a pixel to hand
// on, in order, without a pixel handed on twice in a row (plotting it again
// draws nothing new). Two ways with the same choice: list_visits, where the
// block was computed on another thread, and fresh_steps, by the thread that
// computed it while the block is in its cache.
#pragma once

#include <cstdint>

#include "geometry/sweep_threads.h"
#include "geometry/sweep_vector.h"

// A block whose visits are not listed: the thread that computed it hands it
// on itself, the block still in its cache, and selects them there
// (fresh_steps), which costs less than listing them first.
inline constexpr int not_listed = -1;

// Lists in b->visit_step the steps of the decided block that plot: the
// first, and each after it whose pixel differs from that of the step before
// it that plots. Only these can be handed on. The steps go by in groups
// where none of them can be listed, tested all at once.
void list_visits(sweep_block* b, int n);

// Steps passed over together where none changes the pixel.
inline constexpr int unchanged_run = 16;

// The column and row of a pixel in one word.
inline uint32_t pixel_key(int16_t x, int16_t y)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y);
}

// The steps i .. end - 1 of the block whose pixel is handed on, in order, into
// fresh: those that plot a pixel other than the one plotted just before
// (for the first, the pixel at last_x, last_y if have_last). Selected
// without a branch per step, so that where the pixel changes costs no
// misprediction. Returns their count.
int fresh_steps(const sweep_block& b, int i, int end, bool have_last, int16_t last_x, int16_t last_y,
                int16_t* fresh);
