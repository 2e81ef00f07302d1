// Rectangles of screen pixels, for the changed-area bookkeeping and presenting.
#pragma once

#include <algorithm>

// A rectangle of screen pixels, bounds inclusive.
struct screen_rect {
    int left, top, right, bottom;
};

inline bool rect_empty(const screen_rect& r)
{
    return r.left > r.right || r.top > r.bottom;
}

// The smallest rectangle that holds both.
inline screen_rect rect_union(const screen_rect& a, const screen_rect& b)
{
    return screen_rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                       std::max(a.bottom, b.bottom)};
}

// The two share a pixel, or (with gap 1) at least touch.
inline bool rects_meet(const screen_rect& a, const screen_rect& b, int gap = 0)
{
    return a.left <= b.right + gap && b.left <= a.right + gap && a.top <= b.bottom + gap &&
           b.top <= a.bottom + gap;
}
