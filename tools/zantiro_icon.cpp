// Draws the program's icon with its own construction: an ellipse in the
// colours of a first pass, and a hyperbola across it, each through its five
// marked points. The drawing is made on the headless display and written as
// a 256 x 256 crop about the world origin and a 48 x 48 reduction of it;
// the reduction also as a C++ header, for the window's own icon.
//
// Usage: zantiro_icon icon-256.png icon-48.png icon-48.h

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/program_values.h"
#include "app/pass.h"
#include "geometry/tracing.h"
#include "platform/console.h"
#include "host/display.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "host/picture_file.h"
#include "platform/screenshot.h"
#include "screen/layout.h"
#include "screen/plotting.h"

namespace {

constexpr int large_side = 256;
constexpr int small_side = 48;

// A square of the plot area centred on the world origin.
std::vector<uint8_t> crop(const uint8_t* pixels, int width, int height, int side)
{
    int16_t cx, cy;
    screen_map(0.0, 0.0, &cx, &cy);
    const int left = cx - side / 2;
    const int top = cy - side / 2;
    std::vector<uint8_t> out(static_cast<size_t>(side) * side, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int sx = left + x, sy = top + y;
            if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                out[static_cast<size_t>(y) * side + x] = pixels[sy * width + sx];
        }
    return out;
}

// Each pixel of the reduction takes the colour most drawn in its block, or
// the background when nothing is drawn there, so thin lines stay whole.
std::vector<uint8_t> reduce(const std::vector<uint8_t>& in, int in_side, int out_side)
{
    std::vector<uint8_t> out(static_cast<size_t>(out_side) * out_side, 0);
    for (int y = 0; y < out_side; ++y)
        for (int x = 0; x < out_side; ++x) {
            int count[16] = {};
            for (int sy = y * in_side / out_side; sy < (y + 1) * in_side / out_side; ++sy)
                for (int sx = x * in_side / out_side; sx < (x + 1) * in_side / out_side; ++sx)
                    ++count[in[static_cast<size_t>(sy) * in_side + sx] & 15];
            int best = 0;
            for (int c = 1; c < 16; ++c)
                if (count[c] > 0 && (best == 0 || count[c] > count[best]))
                    best = c;
            out[static_cast<size_t>(y) * out_side + x] = static_cast<uint8_t>(best);
        }
    return out;
}

bool write(const char* path, const std::vector<uint8_t>& pixels, int side)
{
    ::unlink(path);  // the writer never replaces a file
    if (!host::write_png(path, pixels.data(), side, side)) {
        std::fprintf(stderr, "zantiro_icon: cannot write %s\n", path);
        return false;
    }
    return true;
}

// The pixels as an array of colour indices, side x side, row by row.
bool write_header(const char* path, const std::vector<uint8_t>& pixels, int side)
{
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "zantiro_icon: cannot write %s\n", path);
        return false;
    }
    std::fprintf(f, "// Drawn by zantiro_icon at build time.\n#pragma once\n#include <cstdint>\n");
    std::fprintf(f, "constexpr int zantiro_icon_side = %d;\n", side);
    std::fprintf(f, "constexpr uint8_t zantiro_icon_pixels[%d] = {", side * side);
    for (size_t i = 0; i < pixels.size(); ++i)
        std::fprintf(f, "%s%d,", i % static_cast<size_t>(side) == 0 ? "\n" : "", pixels[i]);
    std::fprintf(f, "\n};\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zantiro_icon icon-256.png icon-48.png icon-48.h\n");
        return 2;
    }

    host::headless_display screen(true);
    platform::use_terminal(false);
    host::use_display(&screen);
    reset_program_values();
    thick_pixels = 1;
    if (!start_graphics())
        return 1;

    // x^2 / 4 + y^2 / 2.25 = 1 in the first pass's colours.
    point_table ellipse = {{0, 0}, {-2, 0}, {0, 1.5}, {2, 0}, {0, -1.5}, {1.2, 1.2}};
    select_plot_area();
    trace_conic(ellipse);
    draw_markers(ellipse);

    // x y = 1, curve and markers in light cyan.
    curve_colour = 11;
    marker_colour = 11;
    point_table hyperbola = {{0, 0}, {-2, -0.5}, {-0.5, -2}, {0.5, 2}, {1, 1}, {2, 0.5}};
    select_plot_area();
    trace_conic(hyperbola);
    draw_markers(hyperbola);

    const uint8_t* pixels = platform::framebuffer_pixels();
    const int width = platform::screen_width;
    // The plot area only: the status bar is not part of the picture.
    const int height = maxy + 1 - 24;
    std::vector<uint8_t> large = crop(pixels, width, height, large_side);
    std::vector<uint8_t> small = reduce(large, large_side, small_side);
    closegraph();
    host::use_display(nullptr);

    return write(argv[1], large, large_side) && write(argv[2], small, small_side) &&
                   write_header(argv[3], small, small_side)
               ? 0
               : 1;
}
