// The frame a window manager draws around a window (title bar, borders).
#pragma once

struct SDL_Window;

namespace host {

struct frame_size {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame of this window as its X11 window manager announces it, waiting
// up to wait_ms for the announcement. False at once when the window is not
// on X11 or no running window manager announces frames.
bool window_frame(SDL_Window* window, int wait_ms, frame_size* frame);

}  // namespace host
