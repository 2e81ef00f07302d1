// The frame a window manager draws around a window (title bar, borders).
#pragma once

struct SDL_Window;

namespace host {

struct frame_size {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame of this window as its X11 window manager announces it. A window
// manager that takes _NET_REQUEST_FRAME_EXTENTS is asked before the window is
// mapped, and the answer is awaited (up to request_wait_ms) so that the window
// can be sized before it is shown; the window is left unmapped. Otherwise the
// window is shown and its extents awaited up to mapped_wait_ms. False when the
// window is not on X11, no running window manager announces frames, or none
// came in time.
bool window_frame(SDL_Window* window, int request_wait_ms, int mapped_wait_ms,
                  frame_size* frame);

}  // namespace host
