// The X connection under an SDL window: its descriptor, so that waits can
// block on it, and the end of the run when the X server goes away.
#pragma once

struct SDL_Window;

namespace host {

// The descriptor of the window's X connection, or -1 when the window is not
// on X11. On X11 it also installs the handler for a lost connection: the
// terminal is restored, "\nERRO: a janela foi fechada pelo sistema grafico\n"
// goes to standard output, and the process ends at once with status 1
// (nothing else runs: no destructor could talk to the dead server). The same
// happens when another client destroys the window.
int x11_connection_fd(SDL_Window* window);

// Installs the handlers above as soon as SDL's video runs on X11, before any
// window exists: a server lost while the banner waits ends the run with the
// same message and status when the window is then asked for.
void watch_x11_connection();

// Whether an X error means that the window is gone: a BadWindow or
// BadDrawable about the program's own window. The same errors about another
// client's window (a drag-and-drop message from a client that died) do not.
bool x_error_ends_window(int error_code, unsigned long resource, unsigned long own_window);

// The window's title set on X11 directly, as properties of the window: SDL
// would convert each title through the locale's converters, which allocate.
// The titles are ASCII, so they are both the STRING and the UTF-8 name.
// x11_prepare_title (once the window exists) is false when the window is not
// on X11; x11_set_title then does nothing.
bool x11_prepare_title(SDL_Window* window);

// SDL makes its record of a mouse button the first time the button is
// pressed: a press and a release of each button, sent to the window itself
// now, make it at start-up. The caller drops the events they become.
void x11_warm_up_buttons(SDL_Window* window);
void x11_set_title(const char* title);

}  // namespace host
