/*
 * Wraps the INT 33h mouse services as plain functions and holds the two cursor bitmaps. Each
 * routine puts its function number and arguments into a register set, passes it through
 * call_driver to int33, and reads any results from the set that comes back. No state is kept here
 * between calls.
 */
#include "mouse/mouse_driver.h"

#include "platform/mouse_interrupt.h"

// A hand with the index finger up: white outline, transparent inside.
const cursor_shape hand_cursor = {
    // screen mask
    0xF3FF, 0xEDFF, 0xEDFF, 0xEDFF, 0xEDFF, 0xEC49, 0xEDB6, 0x8DB6,
    0x6DB6, 0x6FFE, 0x6FFE, 0x7FFE, 0x7FFE, 0xBFFD, 0xBFFD, 0xC003,
    // cursor mask
    0x0C00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13B6, 0x1249, 0x7249,
    0x9249, 0x9001, 0x9001, 0x8001, 0x8001, 0x4002, 0x4002, 0x3FFC,
};

// A circle with a cross whose arms leave an open 3 x 3 centre.
const cursor_shape crosshair_cursor = {
    // screen mask
    0xFFFF, 0xF80F, 0xF777, 0xEF7B, 0xDF7D, 0xBF7E, 0xBF7E, 0xBFFE,
    0x81C0, 0xBFFE, 0xBF7E, 0xBF7E, 0xDF7D, 0xEF7B, 0xF777, 0xF80F,
    // cursor mask
    0x0000, 0x07F0, 0x0888, 0x1084, 0x2082, 0x4081, 0x4081, 0x4001,
    0x7E3F, 0x4001, 0x4081, 0x4081, 0x2082, 0x1084, 0x0888, 0x07F0,
};

static mouse_registers call_driver(uint16_t function, uint16_t bx, uint16_t cx,
                                   uint16_t dx, const void* es_dx = nullptr)
{
    // int33 takes the set by reference and leaves its answers in it, so the same variable carries
    // arguments in and results out.
    mouse_registers regs = {function, bx, cx, dx, es_dx};
    int33(regs);
    return regs;
}

int16_t mouse_reset()
{
    mouse_registers regs = call_driver(0, 0, 0, 0);
    // Only 0xFFFF in ax means a driver answered; bx then holds the button count, and without one
    // the result is 0.
    if (regs.ax == 0xFFFF)
        return static_cast<int16_t>(regs.bx);
    return 0;
}

void mouse_show()
{
    call_driver(1, 0, 0, 0);
}

void mouse_hide()
{
    call_driver(2, 0, 0, 0);
}

int16_t mouse_state(int16_t* x_out, int16_t* y_out)
{
    mouse_registers regs = call_driver(3, 0, 0, 0);
    *x_out = static_cast<int16_t>(regs.cx);
    *y_out = static_cast<int16_t>(regs.dx);
    // The order decides when several buttons are down: bits 1 and 2 together (bx = 6) report
    // right, 1. Note that 0 means pressed here, not idle.
    if (regs.bx & 1)
        return 0;  // left, whatever else is down
    if (regs.bx & 2)
        return 1;  // right
    if (regs.bx & 4)
        return 2;  // middle
    return 3;
}

int16_t mouse_releases(int16_t button, int16_t* count_out, int16_t* x_out, int16_t* y_out)
{
    // The button goes in through bx, and the same register brings its release count back.
    mouse_registers regs = call_driver(6, static_cast<uint16_t>(button), 0, 0);
    *count_out = static_cast<int16_t>(regs.bx);
    *x_out = static_cast<int16_t>(regs.cx);
    *y_out = static_cast<int16_t>(regs.dx);
    return static_cast<int16_t>(regs.ax);
}

void mouse_move_to(int16_t x, int16_t y)
{
    call_driver(4, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

void mouse_set_x_range(int16_t min, int16_t max)
{
    call_driver(7, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max));
}

void mouse_set_y_range(int16_t min, int16_t max)
{
    call_driver(8, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max));
}

void mouse_set_cursor(int16_t hot_x, int16_t hot_y, const cursor_shape* shape)
{
    // The shape travels as a pointer to its 32 words, screen mask first, so dx itself stays 0.
    call_driver(9, static_cast<uint16_t>(hot_x), static_cast<uint16_t>(hot_y), 0, *shape);
}
