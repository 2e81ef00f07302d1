/*
 * Finds the descriptor of the X11 connection behind an SDL window, or -1 when there is none, and
 * arranges an orderly end should that connection break.
 */
#include "platform/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib calls this when the connection breaks; it must not return.
int connection_lost(Display*)
{
    // Done here because _exit skips the exit hook that would restore the terminal.
    leave_raw_mode();
    std::fflush(stdout);
    std::fputs("\nERRO: a janela foi fechada pelo sistema grafico\n", stdout);
    std::fflush(stdout);
    // A normal exit would destroy the SDL window over the broken connection.
    _exit(1);
}
#endif

}  // namespace

int x11_connection_fd(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return -1;
    XSetIOErrorHandler(connection_lost);
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

}  // namespace platform
