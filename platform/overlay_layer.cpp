/*
 * Keeps the overlay's two planes and the box they occupy, and lays them over a copy of the
 * picture. Whoever draws fills the planes and reports the box to overlay_drawn; after composing,
 * overlay_presented makes that box the one to repair next time.
 */
#include "platform/overlay_layer.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

overlay_planes planes;
bool planes_cleared = false;
// Right before left means empty, so the overlay starts switched off.
screen_rect drawn_box{0, 0, -1, -1};
screen_rect composed_box{0, 0, -1, -1};
bool changed = false;
bool moving = false;

}  // namespace

overlay_planes& overlay_planes_to_draw()
{
    // Static storage starts as zeros, which is colour 0 and not overlay_clear, so the first call
    // fills both planes.
    if (!planes_cleared) {
        std::fill(std::begin(planes.over), std::end(planes.over), overlay_clear);
        std::fill(std::begin(planes.under), std::end(planes.under), overlay_clear);
        planes_cleared = true;
    }
    return planes;
}

void overlay_drawn(const screen_rect& box, bool follows_picture)
{
    drawn_box = box;
    moving = follows_picture && !rect_empty(box);
    changed = true;
}

screen_rect overlay_drawn_box()
{
    return drawn_box;
}

bool overlay_on()
{
    return !rect_empty(drawn_box);
}

bool overlay_moving()
{
    return moving;
}

bool overlay_changed()
{
    return changed;
}

screen_rect overlay_box()
{
    if (rect_empty(composed_box))
        return drawn_box;
    // Covers the old place too, so the picture reappears there: columns 10..20 moved to 30..40
    // give 10..40.
    return rect_empty(drawn_box) ? composed_box : rect_union(drawn_box, composed_box);
}

void overlay_presented()
{
    changed = false;
    composed_box = drawn_box;
}

void compose_overlay(uint8_t* frame, int width, int height, const screen_rect& r)
{
    if (rect_empty(drawn_box) || !rects_meet(drawn_box, r))
        return;
    const int left = std::max({r.left, drawn_box.left, 0});
    const int right = std::min({r.right, drawn_box.right, width - 1, screen_width - 1});
    const int top = std::max({r.top, drawn_box.top, 0});
    const int bottom = std::min({r.bottom, drawn_box.bottom, height - 1, max_screen_height - 1});
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = frame + y * width;
        const uint8_t* over = planes.over + y * screen_width;
        const uint8_t* under = planes.under + y * screen_width;
        for (int x = left; x <= right;) {
            // Eight clear pixels in both planes at once: most of the layer.
            if (x + 8 <= right + 1) {
                uint64_t o, u;
                std::memcpy(&o, over + x, 8);
                std::memcpy(&u, under + x, 8);
                // All ones only when all sixteen bytes are 0xFF; one drawn pixel sends x through
                // the single steps below.
                if ((o & u) == ~uint64_t{0}) {
                    x += 8;
                    continue;
                }
            }
            // Reads the frame before over is applied; r must hold fresh picture pixels, or an
            // earlier overlay pixel would mask a background 0.
            if (under[x] != overlay_clear && row[x] == 0)
                row[x] = under[x];
            if (over[x] != overlay_clear)
                row[x] = over[x];
            ++x;
        }
    }
}

}  // namespace platform
