// The pixels of a sweep, gathered for comparing the plain sweep with the
// pixel sweep: the plain sweep's points as the pixels they fall on, each
// only when it differs from the one before (the pixel sweep hands a pixel
// on once where it comes several times in a row).
#pragma once

#include <cstdint>
#include <vector>

#include "base/program_values.h"
#include "base/screen_map.h"

struct pixel {
    int16_t x, y;
    bool operator==(const pixel&) const = default;
};

inline void collect_mapped(world_point x, void* context)
{
    int16_t px = 0, py = 0;
    auto* pixels = static_cast<std::vector<pixel>*>(context);
    if (screen_map(x.x, x.y, &px, &py) && (pixels->empty() || !(pixels->back() == pixel{px, py})))
        pixels->push_back({px, py});
}

inline void collect_pixel(int16_t px, int16_t py, void* context)
{
    static_cast<std::vector<pixel>*>(context)->push_back({px, py});
}
