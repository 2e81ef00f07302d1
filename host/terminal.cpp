#include "host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace host {

namespace {

// What the signal handlers need, kept where they can reach it without locks.
int raw_fd = -1;
struct termios saved_settings;
struct termios raw_settings;
volatile sig_atomic_t raw_on = 0;

void restore_on_signal(int sig);
void stop_on_signal(int sig);
void continue_on_signal(int sig);

// While the mode is on: signals that end the program restore the terminal
// first; a stop restores it for the shell and a continue applies the mode
// again.
struct caught_signal {
    int sig;
    void (*handler)(int);
};
// Every signal whose default action ends the program, except the ones a
// fault of the program itself raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS), which are left to debuggers and sanitizers.
constexpr caught_signal caught_signals[] = {
    {SIGINT, restore_on_signal},    {SIGTERM, restore_on_signal},   {SIGHUP, restore_on_signal},
    {SIGQUIT, restore_on_signal},   {SIGPIPE, restore_on_signal},   {SIGUSR1, restore_on_signal},
    {SIGUSR2, restore_on_signal},   {SIGALRM, restore_on_signal},   {SIGVTALRM, restore_on_signal},
    {SIGPROF, restore_on_signal},   {SIGXCPU, restore_on_signal},   {SIGXFSZ, restore_on_signal},
    {SIGIO, restore_on_signal},     {SIGPWR, restore_on_signal},    {SIGSTKFLT, restore_on_signal},
    {SIGTSTP, stop_on_signal},      {SIGCONT, continue_on_signal},
};
constexpr int signal_count = sizeof caught_signals / sizeof caught_signals[0];
struct sigaction previous_actions[signal_count];
bool installed[signal_count];

// Sets the action of sig; a handler of ours runs with the others held back
// (all but SIGCONT). The previous action goes to old when it is given.
bool set_action(int sig, void (*handler)(int), struct sigaction* old = nullptr)
{
    struct sigaction act = {};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    if (handler != SIG_DFL)
        for (const caught_signal& c : caught_signals)
            if (c.sig != SIGCONT)
                sigaddset(&act.sa_mask, c.sig);
    return sigaction(sig, &act, old) == 0;
}

// The mode again, unless the program now runs in the background (setting
// the terminal from there would stop it once more).
void apply_raw_settings()
{
    if (raw_on && tcgetpgrp(raw_fd) == getpgrp())
        tcsetattr(raw_fd, TCSANOW, &raw_settings);
}

void restore_on_signal(int sig)
{
    int saved_errno = errno;
    if (raw_on)
        tcsetattr(raw_fd, TCSANOW, &saved_settings);
    set_action(sig, SIG_DFL);
    errno = saved_errno;
    // Delivered with the default action once this handler returns.
    raise(sig);
}

void stop_on_signal(int sig)
{
    int saved_errno = errno;
    if (raw_on)
        tcsetattr(raw_fd, TCSANOW, &saved_settings);
    // Stop with the default action, here and now.
    set_action(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);
    // Continued.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    set_action(sig, stop_on_signal);
    apply_raw_settings();
    errno = saved_errno;
}

void continue_on_signal(int)
{
    int saved_errno = errno;
    apply_raw_settings();
    errno = saved_errno;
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

int open_terminal()
{
    if (!terminal_enabled())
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
    settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
    settings.c_lflag |= ISIG;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    raw_settings = settings;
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
        if (sigaction(caught_signals[i].sig, nullptr, &old) != 0)
            continue;
        if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN)
            continue;  // an ignored signal (nohup) stays ignored
        installed[i] = set_action(caught_signals[i].sig, caught_signals[i].handler,
                                  &previous_actions[i]);
    }

    if (tcsetattr(fd, TCSANOW, &raw_settings) != 0) {
        leave_raw_mode();
        return false;
    }
    return true;
}

void leave_raw_mode()
{
    if (!raw_on)
        return;
    // No handler may come between the settings and the actions.
    sigset_t held, old;
    sigemptyset(&held);
    for (const caught_signal& c : caught_signals)
        sigaddset(&held, c.sig);
    sigprocmask(SIG_BLOCK, &held, &old);
    // Keys typed but not yet read stay queued (TCSANOW, not TCSAFLUSH).
    tcsetattr(raw_fd, TCSANOW, &saved_settings);
    raw_on = 0;
    for (int i = 0; i < signal_count; ++i) {
        if (installed[i])
            sigaction(caught_signals[i].sig, &previous_actions[i], nullptr);
        installed[i] = false;
    }
    raw_fd = -1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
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

}  // namespace host
