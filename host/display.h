// Display backends: where the framebuffer is shown and input comes from.
#pragma once

#include <cstdint>

#include "base/screen_rect.h"

namespace host {

// expose: the window's image was lost or its size changed; the whole frame
// must be shown again.
// animation: Ctrl+G, the last construction pass asked for as an animation.
enum class event_type { none, key, close, motion, button_down, button_up, screenshot, expose, animation };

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
    // Displays are never destroyed through this interface (the window's is
    // ended by shutdown_display, not by a destructor at exit).
    virtual bool available() = 0;
    virtual bool open(int width, int height) = 0;
    virtual void close() = 0;
    // Shows these rectangles of a frame of colour indices (the cursor
    // already composed in); a rectangle covering the whole frame also
    // repaints the window's borders.
    virtual void present(const uint8_t* indices, int width, int height, const screen_rect* rects,
                         int count) = 0;
    // The next event, waiting up to timeout_ms (0: only a pending one,
    // -1: until one arrives). The wait also ends, without an event, when
    // also_fd (if not -1) becomes readable. False when no event came.
    virtual bool next_event(display_event& event, int timeout_ms, int also_fd) = 0;
    // Milliseconds on this display's clock.
    virtual uint64_t now_ms() = 0;
    // Moves the pointer to framebuffer pixel (x, y).
    virtual void warp_pointer(int x, int y) = 0;
    virtual void set_title(const char* title) = 0;
    // Time between two display refreshes.
    virtual int refresh_interval_ms() = 0;
    // A display that shows the mouse cursor itself (a page's CSS cursor)
    // takes its shape here (nullptr: hidden) and returns true; the frames it
    // is given then come without the cursor drawn in.
    virtual bool show_cursor(const uint16_t* /*shape*/, int /*hot_x*/, int /*hot_y*/)
    {
        return false;
    }

protected:
    ~display() = default;
};

// The picture a window shows as its icon: side x side colour indices.
struct window_icon {
    const uint8_t* indices = nullptr;
    int side = 0;
};
// Gives windows opened from now on this icon (the pixels are not copied).
void set_program_icon(const uint8_t* indices, int side);
window_icon program_icon();

// The display in use: the framebuffer without a window while graphics mode
// runs off-screen, otherwise the SDL window unless another was installed.
display& current_display();
// Installs a display (tests: a headless one); nullptr restores the SDL window.
void use_display(display* d);
// Graphics mode without any window: presenting does nothing, waits are real.
void use_offscreen(bool on);
// Ends the window system's use (the window, the connection) at the end of
// the run; a later use starts it again.
void shutdown_display();

}  // namespace host
