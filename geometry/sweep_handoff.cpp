#include "geometry/sweep_handoff.h"

#include <algorithm>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

void list_visits(sweep_block* b, int n)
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


namespace {

#if defined(__wasm_simd128__)
// The page's run of 16 steps from i in 128-bit compares: false where it is
// passed over (no step plots a pixel other than last's); else true with
// *every_plots, and where every step plots, in *changes bit k set for step
// i + k when its pixel differs from the one before it (last's for the
// first, always set without a last pixel). The same choice as the loop of
// fresh_steps; the engine runs it as a few vector instructions where the
// loop is sixteen rounds of scalar ones.
bool run_changes(const sweep_block& b, int i, bool have_last, uint32_t last, bool* every_plots,
                        uint32_t* changes)
{
    const v128_t c0 = wasm_v128_load(b.column + i), c1 = wasm_v128_load(b.column + i + 8);
    const v128_t r0 = wasm_v128_load(b.row + i), r1 = wasm_v128_load(b.row + i + 8);
    const v128_t lx = wasm_i16x8_splat(static_cast<int16_t>(last >> 16));
    const v128_t ly = wasm_i16x8_splat(static_cast<int16_t>(last));
    const v128_t plotting = wasm_i8x16_eq(wasm_v128_load(b.outcome + i), wasm_i8x16_splat(step_plots_pixel));
    const bool other = !have_last || wasm_v128_any_true(wasm_v128_or(wasm_v128_or(wasm_v128_xor(c0, lx), wasm_v128_xor(c1, lx)),
                                                                     wasm_v128_or(wasm_v128_xor(r0, ly), wasm_v128_xor(r1, ly))));
    if (!other || !wasm_v128_any_true(plotting))
        return false;
    *every_plots = wasm_i8x16_all_true(plotting);
    if (*every_plots) {
        // Each step's pixel beside the one before it: last's, then the run's.
        const v128_t pc0 = wasm_i16x8_shuffle(lx, c0, 0, 8, 9, 10, 11, 12, 13, 14);
        const v128_t pc1 = wasm_i16x8_shuffle(c0, c1, 7, 8, 9, 10, 11, 12, 13, 14);
        const v128_t pr0 = wasm_i16x8_shuffle(ly, r0, 0, 8, 9, 10, 11, 12, 13, 14);
        const v128_t pr1 = wasm_i16x8_shuffle(r0, r1, 7, 8, 9, 10, 11, 12, 13, 14);
        const uint32_t low = wasm_i16x8_bitmask(wasm_v128_or(wasm_i16x8_ne(c0, pc0), wasm_i16x8_ne(r0, pr0)));
        const uint32_t high = wasm_i16x8_bitmask(wasm_v128_or(wasm_i16x8_ne(c1, pc1), wasm_i16x8_ne(r1, pr1)));
        *changes = low | high << 8 | (have_last ? 0u : 1u);
    }
    return true;
}
#endif

}  // namespace

int fresh_steps(const sweep_block& b, int i, int end, bool have_last, int16_t last_x, int16_t last_y,
                int16_t* fresh)
{
    uint32_t last = pixel_key(last_x, last_y);
    int count = 0;
    while (i < end) {
        // Most runs of steps stay on one pixel, or plot nothing: such a run
        // is passed over at once, in vector compares (a step that plots
        // nothing hands nothing on, whatever its pixel).
        if (i + unchanged_run <= end) {
#if defined(__wasm_simd128__)
            bool every_plots = false;
            uint32_t changes = 0;
            if (!run_changes(b, i, have_last, last, &every_plots, &changes)) {
                i += unchanged_run;
                continue;
            }
            if (every_plots) {
                for (; changes != 0; changes &= changes - 1)
                    fresh[count++] = static_cast<int16_t>(i + __builtin_ctz(changes));
                i += unchanged_run;
                last = pixel_key(b.column[i - 1], b.row[i - 1]);
                have_last = true;
                continue;
            }
#else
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
#endif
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

