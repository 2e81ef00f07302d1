// Colour indices to window pixels: the whole-pixel scale with black borders,
// and the conversion of a rectangle of the frame into a window's pixel rows.
#pragma once

#include <cstdint>

#include "base/screen_rect.h"

namespace host {

// Where a frame lies in a window: each frame pixel becomes a scale x scale
// square, the frame's top-left corner at (x, y) of the window (negative when
// a window smaller than the frame shows only its middle).
struct window_layout {
    int scale;
    int x, y;
};

// The largest whole scale at which the frame fits the window (at least 1),
// the frame centred.
window_layout fit_frame(int frame_width, int frame_height, int window_width, int window_height);

// A frame pixel's position for a window position (the pointer), truncated
// toward zero as a division of the offset by the scale.
int frame_coordinate(int window_coordinate, int origin, int scale);
// The window position at the middle of a frame pixel.
int window_coordinate(int frame_coordinate, int origin, int scale);

// Rows of window pixels: bytes_per_pixel 1 to 4, pitch bytes per row.
struct pixel_rows {
    void* pixels;
    int pitch;
    int bytes_per_pixel;
    int width, height;
};

// Writes the frame's rectangle r into the window rows at the layout, each
// index through the 16-entry table of window pixel values; what falls
// outside the window is left out. Returns the window rectangle written
// (empty, right < left, when nothing was visible).
screen_rect convert_rect(const uint8_t* indices, int frame_width, int frame_height, screen_rect r,
                         const uint32_t values[16], const window_layout& layout,
                         const pixel_rows& out);

}  // namespace host
