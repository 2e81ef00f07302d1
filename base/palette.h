// The standard 16-colour EGA/VGA palette.
#pragma once

#include <cstdint>

struct rgb {
    uint8_t r, g, b;
};

extern const rgb palette[16];

