// The hand-off of a decided block: which of its steps give a pixel to hand
// on, in order, without a pixel handed on twice in a row (plotting it again
// draws nothing new). Two ways with the same choice: list_visits, where the
// block was computed on another thread, and fresh_steps, by the thread that
// computed it while the block is in its cache.
#pragma once

#include <algorithm>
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
inline void list_visits(sweep_block* b, int n)
{
    constexpr int group = 32;
    int listed = 0;
    int i = 0;
    while (i < n && b->outcome[i] != step_plots_pixel)
        ++i;
    if (i < n)
        b->visit_step[listed++] = static_cast<int16_t>(i++);
    while (i < n) {
        const int16_t x = b->column[b->visit_step[listed - 1]];
        const int16_t y = b->row[b->visit_step[listed - 1]];
        if (n - i >= group) {
            int differs = 0;
            for (int k = i; k < i + group; ++k)
                differs |= (b->outcome[k] == step_plots_pixel) & ((b->column[k] != x) | (b->row[k] != y));
            if (differs == 0) {
                i += group;
                continue;
            }
        }
        while (i < n && !(b->outcome[i] == step_plots_pixel && (b->column[i] != x || b->row[i] != y)))
            ++i;
        if (i < n)
            b->visit_step[listed++] = static_cast<int16_t>(i++);
    }
    b->visits = listed;
}

// Steps passed over together where none changes the pixel.
inline constexpr int unchanged_run = 16;

// The column and row of a pixel in one word.
inline uint32_t pixel_key(int16_t x, int16_t y)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y);
}

// The steps i .. end - 1 of the block whose pixel is handed on, in order, into
// fresh: those that plot a pixel other than the one plotted just before
// (for the first, the pixel at last_x, last_y if have_last). Selected without a branch per step, so
// that where the pixel changes costs no misprediction. Returns their count.
inline int fresh_steps(const sweep_block& b, int i, int end, bool have_last, int16_t last_x, int16_t last_y,
                       int16_t* fresh)
{
    uint32_t last = pixel_key(last_x, last_y);
    int count = 0;
    while (i < end) {
        // Most runs of steps stay on one pixel, or plot nothing: such a run
        // is passed over at once, in vector compares (a step that plots
        // nothing hands nothing on, whatever its pixel).
        if (i + unchanged_run <= end) {
            const uint16_t key_x = static_cast<uint16_t>(last >> 16), key_y = static_cast<uint16_t>(last);
            uint16_t other = have_last ? 0 : 1;
            uint8_t plots = 0, not_plots = 0;
#pragma GCC unroll 1
            for (int j = i; j < i + unchanged_run; ++j) {
                other |= static_cast<uint16_t>((static_cast<uint16_t>(b.column[j]) ^ key_x) |
                                               (static_cast<uint16_t>(b.row[j]) ^ key_y));
                plots |= static_cast<uint8_t>(b.outcome[j] == step_plots_pixel);
                not_plots |= static_cast<uint8_t>(b.outcome[j] != step_plots_pixel);
            }
            if (other == 0 || plots == 0) {
                i += unchanged_run;
                continue;
            }
            if (not_plots == 0) {
                // Every step plots: the one before each is the last plotted.
                fresh[count] = static_cast<int16_t>(i);
                count += !have_last | (pixel_key(b.column[i], b.row[i]) != last);
                for (int j = i + 1; j < i + unchanged_run; ++j) {
                    fresh[count] = static_cast<int16_t>(j);
                    count += pixel_key(b.column[j], b.row[j]) != pixel_key(b.column[j - 1], b.row[j - 1]);
                }
                i += unchanged_run;
                last = pixel_key(b.column[i - 1], b.row[i - 1]);
                have_last = true;
                continue;
            }
        }
        const int run_end = std::min(end, i + unchanged_run);
        for (; i < run_end; ++i) {
            const bool plots = b.outcome[i] == step_plots_pixel;
            const uint32_t key = pixel_key(b.column[i], b.row[i]);
            fresh[count] = static_cast<int16_t>(i);
            count += plots & (!have_last | (key != last));
            last = plots ? key : last;
            have_last |= plots;
        }
    }
    return count;
}

