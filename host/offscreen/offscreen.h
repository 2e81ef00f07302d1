// Graphics mode where no window can be opened: the framebuffer alone.
#pragma once

#include "host/display.h"

namespace host {

// Opens always and shows nothing; no event ever comes from it. Its waits
// sleep for real (on the terminal, when one is watched), and a wait without
// limit and without a terminal reports the window as closed, since nothing
// could ever end it.
display& offscreen_display();

}  // namespace host
