#include "host/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>

#include "host/terminal.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace host {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
[[noreturn]] void window_lost()
{
    leave_raw_mode();
    std::fflush(stdout);
    std::fputs("\nERRO: a janela foi fechada pelo sistema grafico\n", stdout);
    std::fflush(stdout);
    _exit(1);
}

// Xlib calls this when the connection breaks; it must not return.
int connection_lost(Display*)
{
    window_lost();
}

XErrorHandler previous_error_handler = nullptr;

// A window destroyed by another client (xdotool windowclose, a window
// manager's kill) makes every later request on it fail; Xlib's own handler
// would end the process with exit(), the terminal's mode and the message
// aside. Other errors go to the handler that was there before.
int request_failed(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        window_lost();
    return previous_error_handler ? previous_error_handler(display, error) : 0;
}
#endif

}  // namespace

int x11_connection_fd(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return -1;
    XSetIOErrorHandler(connection_lost);
    static bool error_handler_set = false;
    if (!error_handler_set) {
        error_handler_set = true;
        previous_error_handler = XSetErrorHandler(request_failed);
    }
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

}  // namespace host
