/*
 * Turns world points into pixels through screen_map; a point it rejects draws nothing. Plain
 * points become one pixel or a small block, while markers walk a fixed table of offsets.
 */
#include "screen/plotting.h"

#include "base/screen_map.h"
#include "platform/graphics.h"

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
    // The block grows right and down: (10, 20) also sets (10, 21), (11, 21) and (11, 20).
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

void marker_pixels(double x, double y, void (*visit)(int16_t px, int16_t py, void* context),
                   void* context)
{
    int16_t cx = 0;
    int16_t cy = 0;
    if (!screen_map(x, y, &cx, &cy))
        return;
    // No offset lies within one pixel of the centre, so the 3 x 3 block there stays untouched;
    // centre (100, 50) starts with (102, 51).
    for (const auto& d : marker_ring)
        visit(static_cast<int16_t>(cx + d[0]), static_cast<int16_t>(cy + d[1]), context);
}

static void put_marker_pixel(int16_t px, int16_t py, void* colour)
{
    putpixel(px, py, *static_cast<int16_t*>(colour));
}

void draw_marker(double x, double y, int16_t colour)
{
    // put_marker_pixel reads this pointer as int16_t, so colour must keep that type.
    marker_pixels(x, y, put_marker_pixel, &colour);
}

void draw_markers(const point_table& points)
{
    for (int i = 1; i <= 5; ++i)
        draw_marker(points[i].x, points[i].y, marker_colour);
}
