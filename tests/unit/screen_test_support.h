// Graphics mode on the headless display, for tests that draw.
#pragma once

#include <gtest/gtest.h>

#include "platform/console.h"
#include "host/display.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/support/headless.h"
#include "screen/layout.h"

class HeadlessScreen : public ::testing::Test {
protected:
    void open_screen(int rows)
    {
        platform::use_terminal(false);
        host::use_display(&display);
        platform::select_screen_height(rows);
        ASSERT_EQ(start_graphics(), 1);
    }
    void TearDown() override
    {
        if (platform::graphics_on())
            closegraph();
        platform::select_screen_height(480);
        host::use_display(nullptr);
    }
    // Fills the whole screen with one colour, viewport left as the whole screen.
    static void fill_screen(int colour)
    {
        setviewport(0, 0, getmaxx(), getmaxy(), 1);
        for (int y = 0; y <= getmaxy(); ++y)
            for (int x = 0; x <= getmaxx(); ++x)
                putpixel(x, y, colour);
    }

    host::headless_display display{true};
};
