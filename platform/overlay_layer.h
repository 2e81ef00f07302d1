// What is shown over the picture without being part of it (the construction,
// the equation line, the axes, a preview), kept apart from the framebuffer as
// the mouse cursor is: the presenter composes it in, the picture itself never
// holds it. Its content is drawn elsewhere, into two planes of colour
// indices: one drawn over the picture, one only where the picture has the
// background colour 0 (under the curves).
#pragma once

#include <cstdint>

#include "base/screen_rect.h"
#include "platform/framebuffer.h"

namespace platform {

// A plane's pixel that shows the picture.
constexpr uint8_t overlay_clear = 0xFF;

struct overlay_planes {
    uint8_t over[screen_width * max_screen_height];
    uint8_t under[screen_width * max_screen_height];
};

// The planes to draw into, screen_width per row; both overlay_clear outside
// the box last given to overlay_drawn.
overlay_planes& overlay_planes_to_draw();

// The planes now hold pixels within box only (empty: none, the overlay is
// off). moving: the overlay follows the picture step by step (the
// construction), so new picture pixels wait for the next refresh and each
// frame shows one step.
void overlay_drawn(const screen_rect& box, bool moving);
// The box last drawn.
screen_rect overlay_drawn_box();

// Something is shown over the picture.
bool overlay_on();
bool overlay_moving();

// For the presenter: the overlay changed since it was last composed; the
// screen part where it is now and where it was when last composed.
bool overlay_changed();
screen_rect overlay_box();
// Composes it into r of a frame of colour indices.
void compose_overlay(uint8_t* frame, int width, int height, const screen_rect& r);
// The frame composed with it was handed to the display.
void overlay_presented();

}  // namespace platform
