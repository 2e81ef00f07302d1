// A file write that may pass the file size limit (ulimit -f): while an
// object of this class lives, SIGXFSZ is ignored, so the write fails with
// EFBIG instead of the signal ending the program between two parts of a
// text. The previous action comes back when the object goes.
#pragma once

#include <signal.h>

namespace host {

class size_limit_signal_ignored {
public:
    size_limit_signal_ignored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = sigaction(SIGXFSZ, &ignore, &old_) == 0;
    }
    ~size_limit_signal_ignored()
    {
        if (saved_)
            sigaction(SIGXFSZ, &old_, nullptr);
    }
    size_limit_signal_ignored(const size_limit_signal_ignored&) = delete;
    size_limit_signal_ignored& operator=(const size_limit_signal_ignored&) = delete;

private:
    struct sigaction old_ = {};
    bool saved_ = false;
};

}  // namespace host
