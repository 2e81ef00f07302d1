// The 8 x 8 bitmap font of the graphics library's text.
#pragma once

#include <cstdint>

namespace platform {

constexpr int glyph_width = 8;
constexpr int glyph_height = 8;
constexpr int first_glyph = 32;   // space
constexpr int last_glyph = 126;   // '~'

// The eight rows of the glyph of character c, top row first, bit 7 the
// leftmost pixel; nullptr for a character without a glyph.
const uint8_t* glyph_rows(unsigned char c);

}  // namespace platform
