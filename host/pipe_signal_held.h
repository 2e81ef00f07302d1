// A write to a pipe whose reader may be gone: while an object of this class
// lives, SIGPIPE is held, so the write fails with EPIPE instead of the signal
// ending the program. A SIGPIPE that was already pending, or that comes from
// elsewhere later, is left alone.
#pragma once

#include <signal.h>
#include <time.h>

namespace host {

class pipe_signal_held {
public:
    pipe_signal_held()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigprocmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigemptyset(&pending);
        was_pending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~pipe_signal_held()
    {
        sigset_t pending;
        sigemptyset(&pending);
        if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const struct timespec no_wait = {0, 0};
            sigtimedwait(&pipe_, nullptr, &no_wait);  // the one our write raised
        }
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    pipe_signal_held(const pipe_signal_held&) = delete;
    pipe_signal_held& operator=(const pipe_signal_held&) = delete;

private:
    sigset_t pipe_;
    sigset_t old_;
    bool was_pending_ = false;
};

}  // namespace host
