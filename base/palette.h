// The 16 colours the colour indices are shown in: the standard EGA/VGA
// palette, or for a projector a light one.
#pragma once

#include <cstdint>

struct rgb {
    uint8_t r, g, b;
};

// The colours in use; the standard palette unless the projector's was chosen.
extern rgb palette[16];

extern const rgb standard_palette[16];
// White for the background (0), every other colour dark enough to stand
// 4.5:1 or more against it (white, 15, becomes black).
extern const rgb projector_palette[16];

// Chooses the palette in use (before graphics mode shows or saves anything).
void use_projector_palette(bool projector);
