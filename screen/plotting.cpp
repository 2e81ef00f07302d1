#include "screen/plotting.h"

#include <cmath>

#include "geometry/extended.h"
#include "platform/graphics.h"

// The map's three numbers, exact in single precision.
static constexpr float pixels_per_unit = 50.0f;
static constexpr float origin_column = 320.0f;
static constexpr float origin_row = 200.0f;

// Truncates toward zero; 0 when v is not finite or outside the 16-bit range.
static int16_t to_pixel(extended v, int16_t* out)
{
    if (!std::isfinite(v))
        return 0;
    extended t = std::trunc(v);
    if (t < -32768.0L || t > 32767.0L)
        return 0;
    *out = static_cast<int16_t>(t);
    return 1;
}

int16_t screen_map(double x, double y, int16_t* px, int16_t* py)
{
    // Extended precision throughout: the value is not rounded to a double
    // before it is truncated, which decides some pixels (0.25 maps to row 187).
    extended column = wide(x) * pixels_per_unit + origin_column;
    extended row = origin_row - wide(y) * pixels_per_unit;
    int16_t cx = 0;
    int16_t cy = 0;
    if (!to_pixel(column, &cx) || !to_pixel(row, &cy))
        return 0;
    *px = cx;
    *py = cy;
    return 1;
}

world_point pixel_to_world(int16_t px, int16_t py)
{
    extended x = (extended(px) - origin_column) / pixels_per_unit;
    extended y = (origin_row - extended(py)) / pixels_per_unit;
    return {rounded(x), rounded(y)};
}

void plot_point(double x, double y, int16_t colour)
{
    int16_t px = 0;
    int16_t py = 0;
    if (screen_map(x, y, &px, &py))
        plot_pixel(px, py, colour);
}

void plot_pixel(int16_t px, int16_t py, int16_t colour)
{
    putpixel(px, py, colour);
    if (thick_pixels != 0) {
        putpixel(px, py + 1, colour);
        putpixel(px + 1, py + 1, colour);
        putpixel(px + 1, py, colour);
    }
}

// The ring around a defining point, in drawing order.
static const int8_t marker_ring[28][2] = {
    {2, 1},   {2, 0},   {2, -1},  {-2, 1},  {-2, 0},  {-2, -1}, {0, 2},
    {0, -2},  {-1, 2},  {-1, -2}, {1, 2},   {1, -2},  {3, 1},   {3, 0},
    {3, -1},  {-3, 1},  {-3, 0},  {-3, -1}, {0, 3},   {0, -3},  {-1, 3},
    {-1, -3}, {1, 3},   {1, -3},  {-2, 2},  {-2, -2}, {2, 2},   {2, -2},
};

void draw_marker(double x, double y, int16_t colour)
{
    int16_t cx = 0;
    int16_t cy = 0;
    if (!screen_map(x, y, &cx, &cy))
        return;
    for (const auto& d : marker_ring)
        putpixel(cx + d[0], cy + d[1], colour);
}

void draw_markers(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
}
