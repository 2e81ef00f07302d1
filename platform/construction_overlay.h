// The construction drawn over the shown frame while a pass is traced, kept
// apart from the framebuffer as the mouse cursor is: presenting composes it
// in, and the picture itself never holds it.
#pragma once

#include <cstdint>

#include "base/screen_rect.h"

namespace platform {

struct overlay_line {
    int x0, y0, x1, y1;  // screen pixels; the line is clipped to the area
    uint8_t colour;
};

// A label beside a point; a marked point also gets a mark of its own.
struct overlay_label {
    int x, y;
    char text;
    bool marked;
};

constexpr int overlay_max_lines = 8;
constexpr int overlay_max_labels = 9;

struct construction_picture {
    screen_rect area;  // lines, marks and labels stay inside it
    int line_count;
    overlay_line lines[overlay_max_lines];
    int label_count;
    overlay_label labels[overlay_max_labels];
    screen_rect field;  // cleared and given field_text (none when empty)
    char field_text[24];
};

// Marks and labels: white, each pixel with a black border, readable over any
// colour of the picture.
constexpr uint8_t overlay_mark_colour = 15;

// What is shown from now on, until hidden.
void show_construction(const construction_picture& picture);
void hide_construction();
bool construction_shown();

// For the presenter: the construction changed since it was last composed.
bool construction_changed();
// The screen part where it is drawn now and where it was when last composed.
screen_rect construction_box();
// Draws it into a frame of colour indices (nothing when hidden).
void compose_construction(uint8_t* frame, int width, int height);
// The frame composed with it was handed to the display.
void construction_presented();

}  // namespace platform
