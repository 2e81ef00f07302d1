// The framebuffer behind the graphics library, for presenting, screenshots and tests.
#pragma once

#include <cstdint>

#include "base/screen_rect.h"

namespace platform {

constexpr int screen_width = 640;
constexpr int max_screen_height = 480;

// Rows of the screen that the next initgraph opens: 480 (default) or 350.
void select_screen_height(int rows);
// Rows of the current screen.
int screen_height();
// True from a successful initgraph to closegraph.
bool graphics_on();
// True while graphics mode draws into a framebuffer that no window shows.
bool graphics_offscreen();
// 0, or the errno value of the off-screen picture that closegraph could not
// save in this graphics session.
int offscreen_picture_error();

// Colour indices 0..15, screen_width per row, screen_height() rows.
const uint8_t* framebuffer_pixels();
// Colour index at screen position (x, y); 0 outside the screen.
int pixel_at(int x, int y);

// Set by every drawing operation; the presenter clears it.
bool framebuffer_dirty();
void clear_framebuffer_dirty();
// The changed parts since the last clear, as at most max_dirty_rects rectangles
// (fewer, larger ones when more parts changed): their count.
constexpr int max_dirty_rects = 6;
int framebuffer_dirty_rects(screen_rect* out);
// Pixels were set with putpixel since the last clear: a picture is being
// drawn, not only a text field or the cursor changed.
bool framebuffer_plotted();

}  // namespace platform
