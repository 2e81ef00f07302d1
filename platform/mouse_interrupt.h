// The mouse driver: one register-level entry point.
#pragma once

#include <cstdint>

struct mouse_registers {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    const void* es_dx;  // ES:DX, an address (function 9: the cursor shape)
};

// Functions 0 reset, 1 show, 2 hide, 3 state, 4 move, 7 x range, 8 y range,
// 9 cursor shape; registers in and out as the driver takes and gives them.
void int33(mouse_registers& regs);

namespace platform {

using mouse_handler = void (*)(mouse_registers& regs);
// Replaces the driver behind int33 (tests); nullptr restores the built-in one.
void set_mouse_handler(mouse_handler handler);

}  // namespace platform
