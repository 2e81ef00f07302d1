// Console services: one key without echo, and the test for a pending key.
#pragma once

// Text mode: one key from the controlling terminal, or at once without one.
// Graphics mode: one key from the window or the terminal; closing the window
// counts as a key.
int getch();
// Non-zero when a key is pending; the key is left unread.
int kbhit();

namespace platform {

// Whether the controlling terminal is used for keys (tests turn it off).
void use_terminal(bool on);

}  // namespace platform
