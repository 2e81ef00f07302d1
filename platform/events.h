// The event pump between the display and the program's keyboard and mouse
// services, and the presenting of the framebuffer.
#pragma once

namespace platform {

// Counts the program's calls of the graphics library, the mouse driver and
// the timer: a poll that finds it unchanged since its last call knows that
// the program is only polling, and may sleep until something happens.
inline unsigned long long program_activity = 0;

// Takes the display's events (and terminal keys in graphics mode) for up to
// timeout_ms (0: only what is pending, -1: until something arrives). A wait
// (timeout not 0) first shows what changed: at once for new picture pixels,
// the first frame and a lost window image; for text and cursor changes at
// most once per refresh, a wait never holding back a frame that falls due.
// Waits block in the kernel on the display's connection and the terminal.
// True when an event or a terminal key came.
bool pump_events(int timeout_ms);

// The answer of a poll (kbhit, the mouse state) can change only through an
// event: when nothing came and the program did nothing but poll since this
// poller's last call, waits until something arrives; otherwise takes only
// what is pending. poller_seen holds the poller's own mark.
void pump_for_poll(unsigned long long& poller_seen);

// For long computations that draw (a sweep with a tiny step): once a refresh
// interval of computing has passed since the program last waited or polled,
// shows what was drawn so far and takes the pending events without waiting.
// True once the window was closed, so the computation can stop where it is.
// Cheap when nothing is due.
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

// Clock of the current display, in milliseconds.
unsigned long long now_ms();

}  // namespace platform
