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

// Functions 0 reset, 1 show, 2 hide, 3 state, 4 move, 6 releases of button BX
// (0 left, 1 right, 2 middle) since it was last asked, 7 x range, 8 y range,
// 9 cursor shape; registers in and out as the driver takes and gives them.
void int33(mouse_registers& regs);

namespace platform {

using mouse_handler = void (*)(mouse_registers& regs);
// Replaces the driver behind int33 (tests); nullptr restores the built-in one.
void set_mouse_handler(mouse_handler handler);

// The built-in driver's side towards the event pump. Positions are
// framebuffer pixels and are clamped to the movement ranges.
void mouse_moved(int x, int y);
void mouse_button_changed(unsigned button, bool down, int x, int y);
// All buttons up and no press latched (graphics mode begins).
void mouse_release_all();

// Presses that began and ended since the last state call, kept until the next
// one so that none is lost. delay() drops those made during its wait.
unsigned mouse_latched_presses();
void mouse_keep_latched_presses(unsigned buttons);
// Presses counted since the program began, and the buttons down now.
unsigned long long mouse_presses();
unsigned mouse_buttons_down();

// What the cursor overlay draws.
struct mouse_cursor {
    bool visible;
    int x, y;
    int hot_x, hot_y;
    uint16_t shape[32];
};
void current_mouse_cursor(mouse_cursor& out);

}  // namespace platform
