/*
 * Blends a 16 x 16 cursor into a frame through two bit masks, skipping pixels outside the frame.
 */
#include "platform/cursor_overlay.h"

namespace platform {

void compose_cursor(uint8_t* frame, int width, int height, const uint16_t* shape,
                    int hot_x, int hot_y, int x, int y)
{
    const uint16_t* screen_mask = shape;
    // The shape is 32 words: 16 rows of each mask.
    const uint16_t* cursor_mask = shape + 16;
    for (int row = 0; row < 16; ++row) {
        int py = y - hot_y + row;
        if (py < 0 || py >= height)
            continue;
        for (int col = 0; col < 16; ++col) {
            int px = x - hot_x + col;
            if (px < 0 || px >= width)
                continue;
            unsigned bit = 0x8000u >> col;
            uint8_t& pixel = frame[py * width + px];
            uint8_t keep = (screen_mask[row] & bit) ? 0xF : 0;
            uint8_t set = (cursor_mask[row] & bit) ? 0xF : 0;
            // Screen and cursor bits 1, 0 keep the pixel; 0, 0 give black; 0, 1 white; 1, 1 invert
            // it, so colour 3 becomes 12.
            pixel = static_cast<uint8_t>((pixel & keep) ^ set);
        }
    }
}

}  // namespace platform
