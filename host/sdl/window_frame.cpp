/*
 * Finds how much the window manager's frame adds around an SDL window on X11, by reading the
 * _NET_FRAME_EXTENTS property. window_frame first checks that the manager lists that property,
 * then either requests it for the window as it is or shows the window, and in both cases polls
 * until the extents appear or the wait runs out. On false, *frame is left untouched.
 */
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
    // A missing property still returns Success, with actual None and format 0, so the later tests
    // are what reject it.
    if (XGetWindowProperty(d, w, name, 0, 1024, False, type, &actual, &format, count, &after,
                           &data) != Success ||
        actual != type || format != 32) {
        if (data)
            XFree(data);
        return nullptr;
    }
    // The caller frees the array with XFree.
    return reinterpret_cast<unsigned long*>(data);
}

// A window manager runs and lists this atom among what it supports.
bool supports(Display* d, Atom atom)
{
    unsigned long n = 0;
    unsigned long* supported =
        property(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, &n);
    bool found = false;
    for (unsigned long i = 0; supported && i < n && !found; ++i)
        found = supported[i] == atom;
    if (supported)
        XFree(supported);
    return found;
}

// Asks the window manager to set _NET_FRAME_EXTENTS on an unmapped window.
void request_extents(Display* d, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // Sent to the root window with these masks, the event reaches the window manager, which
    // selects them there.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(d);
}

// Reads the extents as soon as they are there, up to wait_ms.
bool await_extents(Display* d, Window w, Atom extents, int wait_ms, frame_size* frame)
{
    // The property is read before the limit is tested, so even a wait of 0 reads once; 300 gives
    // 61 reads and 60 sleeps. Time spent in the reads is not counted.
    for (int waited = 0;; waited += 5) {
        unsigned long n = 0;
        unsigned long* v = property(d, w, extents, XA_CARDINAL, &n);
        // The items are left, right, top, bottom, and frame_size must keep that order.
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
        usleep(5000);
    }
}

}  // namespace

bool window_frame(SDL_Window* window, int request_wait_ms, int mapped_wait_ms,
                  frame_size* frame)
{
    SDL_SysWMinfo info;
    // SDL refuses the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    if (!supports(d, extents))
        return false;
    if (supports(d, XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False))) {
        request_extents(d, w);
        return await_extents(d, w, extents, request_wait_ms, frame);
    }
    // The window stays shown even if the wait then fails.
    SDL_ShowWindow(window);
    return await_extents(d, w, extents, mapped_wait_ms, frame);
}

}  // namespace host
