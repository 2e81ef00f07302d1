// Sends the window given as a number (decimal or 0x hex) the start of a
// drag-and-drop (XdndEnter, with "more types" set) from a source window that
// no longer exists, as a client that dies mid-drag leaves it: the receiver's
// reading of the source's type list then fails with BadWindow.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dead_drag_source WINDOW\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "dead_drag_source: no display\n");
        return 1;
    }
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, source);
    XSync(d, False);

    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(d, "XdndEnter", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = (5L << 24) | 1;  // protocol version 5, more than three types
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "text/uri-list", False));
    XSendEvent(d, target, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
