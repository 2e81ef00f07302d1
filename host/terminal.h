// The controlling terminal: opening it, non-canonical mode without echo with
// the settings restored also when a signal ends the program, and key reads.
#pragma once

namespace host {

// Whether the controlling terminal may be used at all (tests turn it off).
void set_terminal_enabled(bool on);
bool terminal_enabled();

// Opens the controlling terminal (/dev/tty) when it is enabled and this
// process is in its foreground; -1 otherwise. The caller closes it.
int open_terminal();

// Saves the terminal's settings and switches to non-canonical mode without
// echo (signals from the keyboard stay on). While the mode is on, every
// signal that ends the program by default (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
// SIGIO, SIGPWR, SIGSTKFLT; not the program's own faults) restores the saved
// settings before it ends the program; SIGTSTP restores them before the
// program stops, and on
// SIGCONT the mode is applied again (when in the foreground).
// False when the settings cannot be read or changed.
bool enter_raw_mode(int fd);
// Restores the saved settings and the previous signal actions.
void leave_raw_mode();

// True when a byte can be read from fd within timeout_ms (-1: no limit).
// A terminal that hung up counts as readable (the read then fails).
bool terminal_readable(int fd, int timeout_ms);
// Reads one key: its first byte, waiting up to timeout_ms (-1: no limit),
// then the other bytes of an escape sequence or of a multi-byte character.
// Returns the first byte (0..255), -1 when none came in time, -2 when the
// terminal is gone (end of file or error).
int read_terminal_key(int fd, int timeout_ms);

}  // namespace host
