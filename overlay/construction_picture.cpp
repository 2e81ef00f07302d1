#include "overlay/construction_picture.h"

#include <cstdio>

#include "base/screen_map.h"
#include "geometry/construction.h"
#include "screen/layout.h"

namespace overlay {

namespace {

// The first colour of the list that the curve does not have, nor its
// brighter or darker twin: lines stay apart from the curve they cross.
uint8_t readable(const uint8_t* choices, int count)
{
    for (int i = 0; i < count; ++i)
        if (choices[i] != curve_colour && choices[i] != (curve_colour ^ 8))
            return choices[i];
    return choices[count - 1];
}

const uint8_t pivot_lines[] = {7, 12};
const uint8_t side_lines[] = {11, 13};
const uint8_t crossing_lines[] = {14, 10};
constexpr uint8_t turning_line = 15;  // never a curve colour

screen_rect plot_rect()
{
    return screen_rect{0, 0, maxx, maxy - 24};
}

// The plot area in world units, a pixel wider on every side so that lines
// reach its edges; what lies beyond is cut by the overlay.
world_box plot_box()
{
    const screen_rect r = plot_rect();
    const auto column = [](int c) { return (static_cast<float>(c) - origin_column) / pixels_per_unit; };
    const auto row = [](int y) { return (origin_row - static_cast<float>(y)) / pixels_per_unit; };
    return world_box{static_cast<double>(column(r.left - 1)), static_cast<double>(row(r.bottom + 2)),
                     static_cast<double>(column(r.right + 2)), static_cast<double>(row(r.top - 1))};
}

void add_line(construction_picture* p, world_point a, world_point b, uint8_t colour)
{
    world_point from, to;
    int16_t x0, y0, x1, y1;
    if (p->line_count >= overlay_max_lines || !clip_line(a, b, plot_box(), &from, &to) ||
        !screen_map(from.x, from.y, &x0, &y0) || !screen_map(to.x, to.y, &x1, &y1))
        return;
    p->lines[p->line_count++] = overlay_line{x0, y0, x1, y1, colour, false};
}

void add_label(construction_picture* p, world_point at, char text, bool marked)
{
    int16_t x, y;
    if (p->label_count >= overlay_max_labels || !screen_map(at.x, at.y, &x, &y))
        return;
    overlay_label& l = p->labels[p->label_count++];
    l = overlay_label{x, y, {text, '\0'}, marked, overlay_mark_colour};
}

}  // namespace

void construction_picture_at(const point_table& P, double t, const char* field_text,
                             construction_picture* out)
{
    *out = construction_picture{};
    out->area = plot_rect();
    out->field = screen_rect{1, maxy - 24, field_end - 1, maxy - 1};
    construction_step s;
    construction_at(P, t, &s);
    const uint8_t pivot = readable(pivot_lines, 2);
    const uint8_t side = readable(side_lines, 2);
    const uint8_t crossing = readable(crossing_lines, 2);
    add_line(out, P[1], P[4], pivot);
    add_line(out, P[2], P[5], pivot);
    if (s.has_F) {
        add_line(out, P[1], P[3], side);
        add_line(out, P[3], P[5], side);
        if (s.has_G)
            add_line(out, P[2], s.G, crossing);
        if (s.has_H)
            add_line(out, P[4], s.H, crossing);
        add_line(out, s.F, s.M, turning_line);
    }
    for (int i = 1; i <= 5; ++i)
        add_label(out, P[i], static_cast<char>('0' + i), false);
    if (s.has_F)
        add_label(out, s.F, 'F', true);
    if (s.has_G)
        add_label(out, s.G, 'G', true);
    if (s.has_H)
        add_label(out, s.H, 'H', true);
    if (s.has_X)
        add_label(out, s.X, 'X', true);
    if (field_text != nullptr && s.has_F)
        std::snprintf(out->field_text, sizeof out->field_text, "%s", field_text);
}

}  // namespace overlay
