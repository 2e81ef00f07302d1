// Display backends: where the framebuffer is shown and input comes from.
#pragma once

#include <cstdint>

namespace platform {

enum class event_type { none, key, close, motion, button_down, button_up, screenshot };

// Button bits as the mouse driver reports them.
constexpr unsigned left_button = 1;
constexpr unsigned right_button = 2;
constexpr unsigned middle_button = 4;

struct display_event {
    event_type type = event_type::none;
    int x = 0;            // pointer position in framebuffer pixels (motion, buttons)
    int y = 0;
    unsigned button = 0;  // one button bit (button_down, button_up)
    int key = 0;          // key code (key)
};

class display {
public:
    virtual ~display() = default;
    // True when a window could be opened (a display is present).
    virtual bool available() = 0;
    virtual bool open(int width, int height) = 0;
    virtual void close() = 0;
    // Shows a frame of colour indices (the cursor already composed in).
    virtual void present(const uint8_t* indices, int width, int height) = 0;
    // The next event, waiting up to timeout_ms (0: only a pending one,
    // -1: until one arrives). False when none came.
    virtual bool next_event(display_event& event, int timeout_ms) = 0;
    // Milliseconds on this display's clock.
    virtual uint64_t now_ms() = 0;
    // Moves the pointer to framebuffer pixel (x, y).
    virtual void warp_pointer(int x, int y) = 0;
    virtual void set_title(const char* title) = 0;
    // Time between two display refreshes.
    virtual int refresh_interval_ms() = 0;
};

// The display in use: the SDL window unless another was installed.
display& current_display();
// Installs a display (tests: a headless one); nullptr restores the SDL window.
void use_display(display* d);

}  // namespace platform
