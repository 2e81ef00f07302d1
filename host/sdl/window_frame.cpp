#include "host/sdl/window_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace host {

namespace {

// The 32-bit items of a property (returned as longs by Xlib), or nullptr.
unsigned long* property(Display* d, Window w, Atom name, Atom type, unsigned long* count)
{
    Atom actual = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, count, &after,
                           &data) != Success ||
        actual != type || format != 32) {
        if (data)
            XFree(data);
        return nullptr;
    }
    return reinterpret_cast<unsigned long*>(data);
}

// A window manager runs and lists _NET_FRAME_EXTENTS among what it supports.
bool announces_frames(Display* d, Atom extents)
{
    unsigned long n = 0;
    unsigned long* supported =
        property(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, &n);
    bool found = false;
    for (unsigned long i = 0; supported && i < n && !found; ++i)
        found = supported[i] == extents;
    if (supported)
        XFree(supported);
    return found;
}

}  // namespace

bool window_frame(SDL_Window* window, int wait_ms, frame_size* frame)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    if (!announces_frames(d, extents))
        return false;
    for (int waited = 0;; waited += 10) {
        unsigned long n = 0;
        unsigned long* v = property(d, w, extents, XA_CARDINAL, &n);
        if (v && n >= 4) {
            *frame = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
            XFree(v);
            return true;
        }
        if (v)
            XFree(v);
        if (waited >= wait_ms)
            return false;
        usleep(10000);
    }
}

}  // namespace host
