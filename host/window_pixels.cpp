/*
 * Places a frame of colour indices in a window and turns rectangles of it into window pixels.
 * fit_frame chooses the scale and origin; given those same values, the coordinate functions and
 * convert_rect agree on where a frame pixel lies. convert_rect clips to the frame and to the
 * squares the window holds whole, then converts row by row. Nothing is kept between calls.
 */
#include "host/window_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace host {

window_layout fit_frame(int frame_width, int frame_height, int window_width, int window_height)
{
    // Whole division gives the scale: a 640 x 350 frame in a 1920 x 1080 window gets min(3, 3) =
    // 3, x = 0 and y = (1080 - 1050) / 2 = 15.
    window_layout l{1, 0, 0};
    if (frame_width > 0 && frame_height > 0)
        l.scale = std::max(1, std::min(window_width / frame_width, window_height / frame_height));
    l.x = (window_width - frame_width * l.scale) / 2;
    l.y = (window_height - frame_height * l.scale) / 2;
    return l;
}

int frame_coordinate(int window_coordinate, int origin, int scale)
{
    // Offsets just before the origin still give 0: with origin 15 and scale 3, window 14 gives -1
    // / 3 = 0, while 12 gives -1.
    return (window_coordinate - origin) / std::max(1, scale);
}

int window_coordinate(int frame_coordinate, int origin, int scale)
{
    return origin + frame_coordinate * scale + scale / 2;
}

namespace {

// The first frame coordinate whose square starts at or after window 0, and
// the last whose square ends before the window's edge.
int first_visible(int origin, int scale)
{
    // Rounded up, so a square cut by the window's edge is left out: origin -20 and scale 3 give 22
    // / 3 = 7, whose square starts at 1.
    return origin >= 0 ? 0 : (-origin + scale - 1) / scale;
}

int last_visible(int origin, int scale, int window_size)
{
    int room = window_size - origin;
    // The -1 lies before every frame pixel, so the clipped rectangle comes out empty.
    return room <= 0 ? -1 : room / scale - 1;
}

// Stores through memcpy: the compiler makes plain stores of them, and rows
// need not be aligned to the pixel size.
template <typename T>
void scale_row(const uint8_t* src, int count, const uint32_t values[16], int scale, uint8_t* dst)
{
    if (scale == 1) {
        for (int i = 0; i < count; ++i) {
            // The mask keeps any index byte within the 16 entries.
            const T v = static_cast<T>(values[src[i] & 15]);
            std::memcpy(dst + static_cast<size_t>(i) * sizeof(T), &v, sizeof(T));
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const T v = static_cast<T>(values[src[i] & 15]);
        for (int k = 0; k < scale; ++k, dst += sizeof(T))
            std::memcpy(dst, &v, sizeof(T));
    }
}

void scale_row_3(const uint8_t* src, int count, const uint32_t values[16], int scale, uint8_t* dst)
{
    for (int i = 0; i < count; ++i) {
        uint32_t v = values[src[i] & 15];
        for (int k = 0; k < scale; ++k) {
            std::memcpy(dst, &v, 3);  // the value's low three bytes, in memory order
            dst += 3;
        }
    }
}

}  // namespace

screen_rect convert_rect(const uint8_t* indices, int frame_width, int frame_height, screen_rect r,
                         const uint32_t values[16], const window_layout& layout,
                         const pixel_rows& out)
{
    const int s = std::max(1, layout.scale);
    r.left = std::max({r.left, 0, first_visible(layout.x, s)});
    r.top = std::max({r.top, 0, first_visible(layout.y, s)});
    r.right = std::min({r.right, frame_width - 1, last_visible(layout.x, s, out.width)});
    r.bottom = std::min({r.bottom, frame_height - 1, last_visible(layout.y, s, out.height)});
    // Nothing has been written yet at this point, and the loops below can rely on at least one
    // pixel.
    if (r.left > r.right || r.top > r.bottom || !indices || !out.pixels)
        return screen_rect{0, 0, -1, -1};

    const int count = r.right - r.left + 1;
    const int bpp = out.bytes_per_pixel;
    const size_t row_bytes = static_cast<size_t>(count) * static_cast<size_t>(s) * static_cast<size_t>(bpp);
    auto* base = static_cast<uint8_t*>(out.pixels);
    for (int y = r.top; y <= r.bottom; ++y) {
        const uint8_t* src = indices + static_cast<ptrdiff_t>(y) * frame_width + r.left;
        const int wy = layout.y + y * s;
        uint8_t* first = base + static_cast<ptrdiff_t>(wy) * out.pitch +
                         static_cast<ptrdiff_t>(layout.x + r.left * s) * bpp;
        switch (bpp) {
        case 4:
            scale_row<uint32_t>(src, count, values, s, first);
            break;
        case 2:
            scale_row<uint16_t>(src, count, values, s, first);
            break;
        case 3:
            scale_row_3(src, count, values, s, first);
            break;
        default:
            scale_row<uint8_t>(src, count, values, s, first);
            break;
        }
        // The indices are converted once per frame row; the other s - 1 window rows are copies of
        // the first.
        for (int k = 1; k < s; ++k)
            std::memcpy(first + static_cast<ptrdiff_t>(k) * out.pitch, first, row_bytes);
    }
    // Edges are inclusive, hence the - 1: frame rows 0 to 349 at scale 3 and y = 15 cover window
    // rows 15 to 1064.
    return screen_rect{layout.x + r.left * s, layout.y + r.top * s, layout.x + (r.right + 1) * s - 1,
                       layout.y + (r.bottom + 1) * s - 1};
}

}  // namespace host
