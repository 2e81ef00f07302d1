// The framebuffer behind the graphics library, for presenting, screenshots and tests.
#pragma once

#include <cstdint>

namespace platform {

constexpr int screen_width = 640;
constexpr int max_screen_height = 480;

// Rows of the screen that the next initgraph opens: 480 (default) or 350.
void select_screen_height(int rows);
// Rows of the current screen.
int screen_height();
// True from a successful initgraph to closegraph.
bool graphics_on();

// Colour indices 0..15, screen_width per row, screen_height() rows.
const uint8_t* framebuffer_pixels();
// Colour index at screen position (x, y); 0 outside the screen.
int pixel_at(int x, int y);

// Set by every drawing operation; the presenter clears it.
bool framebuffer_dirty();
void clear_framebuffer_dirty();

}  // namespace platform
