#include "overlay/construction_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
const uint8_t hexagon_sides[] = {10, 9, 13};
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
    p->lines[p->line_count++] = overlay_line{x0, y0, x1, y1, colour};
}

void add_label(construction_picture* p, world_point at, char text, bool marked)
{
    int16_t x, y;
    if (p->label_count >= overlay_max_labels || !screen_map(at.x, at.y, &x, &y))
        return;
    overlay_label& l = p->labels[p->label_count++];
    l = overlay_label{x, y, {text, '\0'}, marked, overlay_mark_colour, x + 5, y - 12, 1};
}

// The piece of the segment from a to b inside the plot area, as a line.
void add_segment(construction_picture* p, world_point a, world_point b, uint8_t colour)
{
    world_point from, to;
    if (p->line_count >= overlay_max_lines || !clip_line(a, b, plot_box(), &from, &to))
        return;
    // from and to as fractions of the way from a to b, kept within [0, 1].
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double s0 = ((from.x - a.x) * dx + (from.y - a.y) * dy) / length2;
    double s1 = ((to.x - a.x) * dx + (to.y - a.y) * dy) / length2;
    if (s0 > s1)
        std::swap(s0, s1);
    s0 = std::max(s0, 0.0);
    s1 = std::min(s1, 1.0);
    int16_t x0, y0, x1, y1;
    if (!(s0 <= s1) || !screen_map(a.x + s0 * dx, a.y + s0 * dy, &x0, &y0) ||
        !screen_map(a.x + s1 * dx, a.y + s1 * dy, &x1, &y1))
        return;
    p->lines[p->line_count++] = overlay_line{x0, y0, x1, y1, colour};
}

// The first colour of the list that is neither the curve's (nor its twin)
// nor one of the lines' it is drawn over.
uint8_t apart(const uint8_t* choices, int count, uint8_t a, uint8_t b)
{
    for (int i = 0; i < count; ++i)
        if (choices[i] != curve_colour && choices[i] != (curve_colour ^ 8) && choices[i] != a && choices[i] != b)
            return choices[i];
    return choices[count - 1];
}

// The turning line's name, beside it near the end of its piece in the area
// that lies farther right, kept inside the area.
void add_pascal_name(construction_picture* p, const overlay_line& line)
{
    if (p->label_count >= overlay_max_labels)
        return;
    const bool first_right = line.x0 > line.x1 || (line.x0 == line.x1 && line.y0 < line.y1);
    const int ex = first_right ? line.x0 : line.x1, ey = first_right ? line.y0 : line.y1;
    const int ox = first_right ? line.x1 : line.x0, oy = first_right ? line.y1 : line.y0;
    const int x = ex + (ox - ex) * 3 / 20, y = ey + (oy - ey) * 3 / 20;
    const int width = static_cast<int>(std::strlen(pascal_line_name)) * 8;
    overlay_label& l = p->labels[p->label_count++];
    l = overlay_label{x, y, {}, false, overlay_mark_colour, 0, 0, 2};
    std::snprintf(l.text, sizeof l.text, "%s", pascal_line_name);
    l.text_x = std::clamp(x - width / 2, p->area.left + 2, p->area.right - width - 2);
    l.text_y = std::clamp(y - 24, p->area.top + 2, p->area.bottom - 18);
    if (l.text_y + 18 >= y - 2 && l.text_y <= y + 2)
        l.text_y = y + 8 <= p->area.bottom - 18 ? y + 8 : y - 24;  // not over the line's own point
}

}  // namespace

void construction_picture_at(const point_table& P, double t, const char* field_text,
                             construction_picture* out, const point_order* numbers)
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
    const int turning = out->line_count - 1;
    if (s.has_X) {
        const uint8_t hexagon = apart(hexagon_sides, 3, side, crossing);
        const world_point corners[7] = {P[1], P[3], P[5], P[2], s.X, P[4], P[1]};
        for (int i = 0; i < 6; ++i)
            add_segment(out, corners[i], corners[i + 1], hexagon);
    }
    for (int i = 1; i <= 5; ++i)
        add_label(out, P[i], static_cast<char>('0' + (numbers != nullptr ? (*numbers)[i] : i)), false);
    if (s.has_F)
        add_label(out, s.F, 'F', true);
    if (s.has_G)
        add_label(out, s.G, 'G', true);
    if (s.has_H)
        add_label(out, s.H, 'H', true);
    if (s.has_X)
        add_label(out, s.X, 'X', true);
    if (s.has_F && turning >= 0 && out->lines[turning].colour == turning_line)
        add_pascal_name(out, out->lines[turning]);
    if (field_text != nullptr && s.has_F)
        std::snprintf(out->field_text, sizeof out->field_text, "%s", field_text);
}

}  // namespace overlay
