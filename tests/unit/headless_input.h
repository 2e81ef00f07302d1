// Graphics input on a headless window, and direct calls of the mouse driver.
#pragma once

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/events.h"
#include "tests/support/headless.h"
#include "platform/mouse_interrupt.h"

// Calls the mouse driver with these registers and returns what it gave back.
inline mouse_registers driver(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                              const void* es_dx = nullptr)
{
    mouse_registers r = {ax, bx, cx, dx, es_dx};
    int33(r);
    return r;
}

// A headless window in graphics input mode, the terminal left alone.
class InputSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::use_terminal(false);
        platform::set_mouse_handler(nullptr);
        host::use_display(&screen);
        platform::begin_graphics_input();
    }
    void TearDown() override
    {
        platform::end_graphics_input();
        host::use_display(nullptr);
    }
    host::headless_display screen;
};
