// The standard 16-colour EGA/VGA palette.
#pragma once

#include <cstdint>

namespace platform {

struct rgb {
    uint8_t r, g, b;
};

extern const rgb palette[16];

}  // namespace platform
