#include "host/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "host/terminal.h"

#include <X11/X.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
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
// The program's window on the X server (0 before it exists).
unsigned long own_window = 0;

// A window destroyed by another client (xdotool windowclose, a window
// manager's kill) makes every later request on it fail; Xlib's own handler
// would end the process with exit(), the terminal's mode and the message
// aside. The same errors about a window of another client are ignored, as
// that client's going says nothing about this window. Other errors go to the
// handler that was there before.
int request_failed(Display* display, XErrorEvent* error)
{
    if (x_error_ends_window(error->error_code, error->resourceid, own_window))
        window_lost();
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return previous_error_handler ? previous_error_handler(display, error) : 0;
}
#endif

}  // namespace

bool x_error_ends_window(int error_code, unsigned long resource, unsigned long own_window)
{
    return (error_code == BadWindow || error_code == BadDrawable) && own_window != 0 &&
           resource == own_window;
}

void watch_x11_connection()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Xlib's handlers belong to the process, not to a connection.
    XSetIOErrorHandler(connection_lost);
    static bool error_handler_set = false;
    if (!error_handler_set) {
        error_handler_set = true;
        previous_error_handler = XSetErrorHandler(request_failed);
    }
#endif
}

int x11_connection_fd(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return -1;
    own_window = info.info.x11.window;
    watch_x11_connection();
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The window whose title is set directly, with the atoms interned for it.
Display* title_display = nullptr;
Window title_window = 0;
Atom net_wm_name = None;
Atom utf8_string = None;
#endif

}  // namespace

bool x11_prepare_title(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    title_display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    net_wm_name = XInternAtom(info.info.x11.display, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(info.info.x11.display, "UTF8_STRING", False);
    if (net_wm_name == None || utf8_string == None)
        return false;
    title_display = info.info.x11.display;
    title_window = info.info.x11.window;
    return true;
#else
    (void)window;
    return false;
#endif
}

void x11_warm_up_buttons(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return;
    Display* d = info.info.x11.display;
    for (unsigned button = Button1; button <= Button3; ++button)
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent e = {};
            e.xbutton.type = type;
            e.xbutton.display = d;
            e.xbutton.window = info.info.x11.window;
            e.xbutton.root = DefaultRootWindow(d);
            e.xbutton.button = button;
            e.xbutton.same_screen = True;
            e.xbutton.state = type == ButtonRelease ? (Button1Mask << (button - Button1)) : 0;
            XSendEvent(d, info.info.x11.window, False, NoEventMask, &e);
        }
    XSync(d, False);
#else
    (void)window;
#endif
}

void x11_set_title(const char* title)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!title_display)
        return;
    const int length = static_cast<int>(SDL_strlen(title));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(title);
    XChangeProperty(title_display, title_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes,
                    length);
    XChangeProperty(title_display, title_window, net_wm_name, utf8_string, 8, PropModeReplace,
                    bytes, length);
    XFlush(title_display);
#else
    (void)title;
#endif
}

}  // namespace host
