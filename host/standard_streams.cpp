#include "host/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/pipe_signal_held.h"
#include "host/size_limit_signal.h"

namespace host {

namespace {

bool watched = false;
int first_error = 0;

// Writes to descriptor 1, resuming after interruptions and short writes.
// Returns the bytes taken; fewer than size marks the stream as failed.
ssize_t write_out(void*, const char* buf, size_t size)
{
    size_limit_signal_ignored limit;  // past a size limit: EFBIG, not SIGXFSZ
    pipe_signal_held held;            // a reader gone: EPIPE, not SIGPIPE
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(1, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (first_error == 0)
                first_error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

void watch_standard_output()
{
    if (watched)
        return;
    cookie_io_functions_t io = {};
    io.write = write_out;
    FILE* out = ::fopencookie(nullptr, "w", io);
    if (out == nullptr)
        return;
    // A terminal sees each line at once, anything else whole buffers.
    static char out_buffer[BUFSIZ];
    ::setvbuf(out, out_buffer, ::isatty(1) ? _IOLBF : _IOFBF, sizeof out_buffer);
    std::fflush(stdout);
    stdout = out;
    // Standard input's buffer is fixed too: its first read allocates nothing.
    static char in_buffer[BUFSIZ];
    ::setvbuf(stdin, in_buffer, _IOFBF, sizeof in_buffer);
    watched = true;
}

int standard_output_error()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (first_error != 0)
        return first_error;
    if (flushed && !std::ferror(stdout))
        return 0;
    return errno != 0 ? errno : EIO;
}

void open_missing_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one, as the lower ones are open.
        int opened;
        do
            opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        while (opened < 0 && errno == EINTR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

}  // namespace host
