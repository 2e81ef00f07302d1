// The display of the real program: a window on the desktop, through SDL.
#pragma once

#include "host/display.h"

namespace host {

// The one SDL window display of the process (SDL starts when it is first
// asked whether a display is available). It is never destroyed at exit.
display& sdl_window_display();
// Closes the window and ends SDL's video, if they were started.
void shutdown_sdl_window_display();

}  // namespace host
