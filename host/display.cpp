/*
 * Holds the program's icon and picks the display anew at each call of current_display, so a switch
 * takes effect from the next call.
 */
#include "host/display.h"

#include "host/offscreen/offscreen.h"
#include "host/sdl/sdl_display.h"

namespace host {

namespace {

display* installed = nullptr;
bool offscreen_on = false;
window_icon icon;

}  // namespace

void set_program_icon(const uint8_t* indices, int side)
{
    icon = {indices, side};
}

window_icon program_icon()
{
    return icon;
}

display& current_display()
{
    if (offscreen_on)
        return offscreen_display();
    return installed ? *installed : sdl_window_display();
}

void use_display(display* d)
{
    installed = d;
}

// Leaves the installed display in place, so turning this off brings it back.
void use_offscreen(bool on)
{
    offscreen_on = on;
}

void shutdown_display()
{
    shutdown_sdl_window_display();
}

}  // namespace host
