// The pixels of a sweep, gathered for comparing the plain sweep with the
// pixel sweep: the plain sweep's points as the pixels they fall on, each
// only when it differs from the one before (the pixel sweep hands a pixel
// on once where it comes several times in a row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/program_values.h"
#include "base/screen_map.h"
#include "geometry/sweep_vector.h"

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

// The decided steps among outcome, column, row [0, n) against the exact
// path: exact(i, &px, &py) says whether step i plots and where. Returns the
// number decided, or -1 with describe(i, plots, px, py) in *failure at the
// first step that differs.
template <class Exact, class Describe>
long decided_agreeing(const int8_t* outcome, const int16_t* column, const int16_t* row, int n, Exact exact,
                      Describe describe, std::string* failure)
{
    long decided = 0;
    for (int i = 0; i < n; ++i) {
        if (outcome[i] == step_undecided)
            continue;
        ++decided;
        int16_t px = 0, py = 0;
        const bool plots = exact(i, &px, &py);
        if (plots != (outcome[i] == step_plots_pixel) || (plots && (px != column[i] || py != row[i]))) {
            *failure = describe(i, plots, px, py);
            return -1;
        }
    }
    return decided;
}
