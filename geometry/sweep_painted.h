// The pixels a painting sweep has handed on, for the steps whose pixel is
// certainly one of them: painting it again changes nothing, so such a step
// need not be computed. Kept for the pixels from (0, 0) to (1023, 511),
// which hold every screen the program draws on; a pixel elsewhere is never
// taken as painted. One sweep at a time, on its own thread.
#pragma once

#include <cstdint>

#include "geometry/sweep_vector.h"

struct painted_pixels {
    static constexpr int columns = 1024, rows = 512;
    uint64_t bits[rows][columns / 64];
    bool kept;
};
extern painted_pixels painted;

// A sweep keeps painted pixels from the block of steps holding its
// near_steps_to_keep'th near step on: marking every step costs more than a
// few near steps save. 64; the tests set it to 1.
extern int near_steps_to_keep;

// No pixel painted, and none kept until start_painted.
void stop_painted();
// Keeping from now on, with none painted.
void start_painted();

inline bool painted_kept()
{
    return painted.kept;
}

inline void mark_painted(int16_t column, int16_t row)
{
    if (static_cast<uint16_t>(column) < painted_pixels::columns && static_cast<uint16_t>(row) < painted_pixels::rows)
        painted.bits[row][column / 64] |= uint64_t{1} << (column % 64);
}

inline bool pixel_painted(int16_t column, int16_t row)
{
    return static_cast<uint16_t>(column) < painted_pixels::columns &&
           static_cast<uint16_t>(row) < painted_pixels::rows &&
           (painted.bits[row][column / 64] >> (column % 64) & 1) != 0;
}

// Whether every pixel that a step_near outcome allows (sweep_vector.h) is
// painted.
inline bool near_painted(int8_t outcome, int16_t column, int16_t row)
{
    const int last_column = column + (outcome & step_near_column ? 1 : 0);
    const int last_row = row + (outcome & step_near_row ? 1 : 0);
    if (static_cast<uint16_t>(column) >= painted_pixels::columns - 1 ||
        static_cast<uint16_t>(row) >= painted_pixels::rows - 1)
        return false;
    for (int y = row; y <= last_row; ++y)
        for (int x = column; x <= last_column; ++x)
            if (!pixel_painted(static_cast<int16_t>(x), static_cast<int16_t>(y)))
                return false;
    return true;
}
