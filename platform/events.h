// The event pump between the display and the program's keyboard and mouse
// services, and the presenting of the framebuffer.
#pragma once

namespace platform {

// Takes the display's events (and terminal keys in graphics mode) for up to
// timeout_ms (0: only what is pending, -1: until something arrives), and shows
// the framebuffer when it or the cursor changed, at most once per refresh.
// A frame that is due is never held back by a long wait. True when an event
// or a terminal key came.
bool pump_events(int timeout_ms);

// For long computations that draw (a sweep with a tiny step): when a refresh
// interval has passed since the last call that looked, shows the framebuffer
// and takes the pending events without waiting. True once the window was
// closed, so the computation can stop where it is. Cheap when nothing is due.
bool keep_responsive();

// Called by initgraph after the window opened and by closegraph before it
// closes: resets the input state, and keeps the terminal (if any) in
// non-canonical mode without echo while graphics mode is on.
void begin_graphics_input();
void end_graphics_input();
// From begin_graphics_input to end_graphics_input, or while graphics_on().
bool graphics_input();

// A key from the window or the terminal is queued, or the window was closed.
bool key_pending();
// Takes one queued key (0 when the window was closed and no key is queued).
int take_key();
// The window was closed since graphics mode began.
bool window_closed();

// Count of display events and terminal keys taken so far.
unsigned long long events_handled();

// Clock of the current display, in milliseconds.
unsigned long long now_ms();

}  // namespace platform
