#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

bool enabled = true;

// What the signal handlers need, kept where they can reach it without locks.
int raw_fd = -1;
struct termios saved_settings;
volatile sig_atomic_t raw_on = 0;

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int signal_count = sizeof caught_signals / sizeof caught_signals[0];
struct sigaction previous_actions[signal_count];
bool installed[signal_count];

void restore_on_signal(int sig)
{
    int saved_errno = errno;
    if (raw_on)
        tcsetattr(raw_fd, TCSANOW, &saved_settings);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    errno = saved_errno;
    // Delivered with the default action once this handler returns.
    raise(sig);
}

void restore_at_exit()
{
    leave_raw_mode();
}

// Waits for a byte; false on timeout. Retries when a signal interrupts.
bool wait_readable(int fd, int timeout_ms)
{
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
        int n = poll(&p, 1, timeout_ms);
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true;  // let the read report the failure
    }
}

// One byte: 0..255, -1 on timeout, -2 when the terminal is gone.
int read_byte(int fd, int timeout_ms)
{
    if (!wait_readable(fd, timeout_ms))
        return -1;
    unsigned char c;
    for (;;) {
        ssize_t n = read(fd, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return -1;
        return -2;
    }
}

// The bytes after the first one of a key arrive together with it.
constexpr int follow_ms = 30;

}  // namespace

void set_terminal_enabled(bool on)
{
    enabled = on;
}

bool terminal_enabled()
{
    return enabled;
}

int open_terminal()
{
    if (!enabled)
        return -1;
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A background job would be stopped by reading or setting the terminal.
    if (tcgetpgrp(fd) != getpgrp()) {
        close(fd);
        return -1;
    }
    return fd;
}

bool enter_raw_mode(int fd)
{
    if (raw_on)
        leave_raw_mode();
    struct termios settings;
    if (tcgetattr(fd, &settings) != 0)
        return false;
    saved_settings = settings;
    raw_fd = fd;
    raw_on = 1;

    static bool exit_hook = false;
    if (!exit_hook) {
        exit_hook = true;
        std::atexit(restore_at_exit);
    }
    for (int i = 0; i < signal_count; ++i) {
        installed[i] = false;
        struct sigaction old;
        if (sigaction(caught_signals[i], nullptr, &old) != 0)
            continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;  // an ignored signal (nohup) stays ignored
        struct sigaction act = {};
        act.sa_handler = restore_on_signal;
        sigemptyset(&act.sa_mask);
        for (int s : caught_signals)
            sigaddset(&act.sa_mask, s);
        if (sigaction(caught_signals[i], &act, &previous_actions[i]) == 0)
            installed[i] = true;
    }

    settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
    settings.c_lflag |= ISIG;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        leave_raw_mode();
        return false;
    }
    return true;
}

void leave_raw_mode()
{
    if (!raw_on)
        return;
    // Keys typed but not yet read stay queued (TCSANOW, not TCSAFLUSH).
    tcsetattr(raw_fd, TCSANOW, &saved_settings);
    raw_on = 0;
    for (int i = 0; i < signal_count; ++i) {
        if (installed[i])
            sigaction(caught_signals[i], &previous_actions[i], nullptr);
        installed[i] = false;
    }
    raw_fd = -1;
}

bool terminal_readable(int fd, int timeout_ms)
{
    return wait_readable(fd, timeout_ms);
}

int read_terminal_key(int fd, int timeout_ms)
{
    int first = read_byte(fd, timeout_ms);
    if (first < 0)
        return first;
    if (first == 0x1B) {
        int next = read_byte(fd, follow_ms);
        if (next == '[') {
            // Control sequence: parameters and intermediates up to a final byte.
            for (int i = 0; i < 16; ++i) {
                int c = read_byte(fd, follow_ms);
                if (c < 0 || (c >= 0x40 && c <= 0x7E))
                    break;
            }
        } else if (next == 'O') {
            read_byte(fd, follow_ms);  // function keys: ESC O and one letter
        }
        // Any other byte after ESC is the key that Alt was held with.
    } else if (first >= 0xC0 && first < 0xF8) {
        // A character of several bytes in UTF-8: its continuation bytes.
        int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
        for (int i = 0; i < more; ++i)
            if (read_byte(fd, follow_ms) < 0)
                break;
    }
    return first;
}

}  // namespace platform
