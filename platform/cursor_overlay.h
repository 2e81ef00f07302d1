// Drawing the mouse cursor over a shown frame.
#pragma once

#include <cstdint>

namespace platform {

// Each pixel of the 16 x 16 shape becomes (pixel AND screen mask) XOR cursor
// mask on all four colour bits; the shape's hotspot lies at (x, y).
void compose_cursor(uint8_t* frame, int width, int height, const uint16_t* shape,
                    int hot_x, int hot_y, int x, int y);

}  // namespace platform
