/*
 * Chooses the display that callers get, with the SDL window as fallback.
 */
#include "platform/display.h"

#include "platform/sdl_display.h"

namespace platform {

namespace {

display* installed = nullptr;

}  // namespace

display& current_display()
{
    return installed ? *installed : sdl_window_display();
}

void use_display(display* d)
{
    // Only the pointer is kept; the caller's display must outlive its use.
    installed = d;
}

}  // namespace platform
