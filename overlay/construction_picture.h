// The construction of one step of a pass as it is shown over the picture:
// the lines, the marked and labelled points, and the angle in the status bar.
#pragma once

#include "geometry/point_order.h"

#include <cstdint>

#include "base/program_values.h"
#include "base/screen_rect.h"

namespace overlay {

struct overlay_line {
    int x0, y0, x1, y1;  // screen pixels; the line is clipped to the area
    uint8_t colour;
};

// A label beside a point (x, y), its text's top-left corner at (text_x,
// text_y), each font row drawn tall times; a marked point also gets a mark
// of its own. A point outside the area is not shown, nor its label.
struct overlay_label {
    int x, y;
    char text[16];
    bool marked;
    uint8_t colour;
    int text_x, text_y;
    int tall;
};

constexpr int overlay_max_lines = 16;
constexpr int overlay_max_labels = 12;

struct construction_picture {
    screen_rect area;  // lines, marks and labels stay inside it
    int line_count;
    overlay_line lines[overlay_max_lines];
    int label_count;
    overlay_label labels[overlay_max_labels];
    screen_rect field;  // cleared and given field_text (none when empty)
    char field_text[40];
};

// Marks and point labels: white, each pixel with a black border, readable
// over any colour of the picture.
constexpr uint8_t overlay_mark_colour = 15;
// The turning line's name beside it.
constexpr const char* pascal_line_name = "reta de Pascal";

// The overlay of the step at angle t: the lines through the points, the
// hexagon P1 P3 P5 P2 X P4 over them (its opposite sides meet in G, H and F,
// on the turning line, which is named "reta de Pascal"), the points and
// labels, and field_text (unless null) over the status bar's coordinate and
// name fields. numbers (if given) are the points' own numbers, shown as their
// labels, when points is another order of them.
void construction_picture_at(const point_table& points, double t, const char* field_text,
                             construction_picture* out, const point_order* numbers = nullptr);

}  // namespace overlay
