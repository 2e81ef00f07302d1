#include "host/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/pipe_signal_held.h"
#include "host/size_limit_signal.h"

namespace host {

namespace {

// What a stream of open_text_file writes to, and its buffer. The open text
// files are kept in a fixed table, so that a whole text can bypass the
// stream and opening one allocates nothing of the program's own.
struct text_sink {
    FILE* stream;
    int fd;
    bool used;
    char buffer[BUFSIZ];
};
constexpr int max_open_files = 8;
text_sink sinks[max_open_files];

text_sink* sink_of(FILE* f)
{
    for (text_sink& sink : sinks)
        if (sink.used && sink.stream == f)
            return &sink;
    return nullptr;
}

text_sink* free_sink()
{
    for (text_sink& sink : sinks)
        if (!sink.used)
            return &sink;
    return nullptr;
}

// Writes all n bytes, resuming after short writes and interruptions.
// Returns how many bytes reached the file; *error holds the errno value
// when that is fewer than n.
size_t write_all(int fd, const char* data, size_t n, int* error)
{
    size_t done = 0;
    *error = 0;
    while (done < n) {
        ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            break;
        }
        if (w == 0) {
            *error = EIO;
            break;
        }
        done += static_cast<size_t>(w);
    }
    return done;
}

size_t translate(const char* in, size_t n, char* out)
{
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
        if (in[i] == '\n')
            out[len++] = '\r';
        out[len++] = in[i];
    }
    return len;
}

// The stream's write hook. It must report how many bytes of buf were taken
// (never a negative value); fewer than size marks the stream as failed.
ssize_t sink_write(void* cookie, const char* buf, size_t size)
{
    const int fd = static_cast<text_sink*>(cookie)->fd;
    constexpr size_t chunk = 2048;
    char out[2 * chunk];
    size_t taken = 0;
    while (taken < size) {
        const size_t n = std::min(size - taken, chunk);
        const size_t len = translate(buf + taken, n, out);
        int error = 0;
        size_t written;
        {
            size_limit_signal_ignored limit;
            written = write_all(fd, out, len, &error);
        }
        if (written < len) {
            // Count the input bytes whose translation fully reached the file.
            size_t pos = 0;
            size_t i = 0;
            while (i < n) {
                const size_t need = buf[taken + i] == '\n' ? 2 : 1;
                if (pos + need > written)
                    break;
                pos += need;
                ++i;
            }
            return static_cast<ssize_t>(taken + i);
        }
        taken += n;
    }
    return static_cast<ssize_t>(size);
}

int sink_close(void* cookie)
{
    text_sink* sink = static_cast<text_sink*>(cookie);
    sink->used = false;
    sink->stream = nullptr;
    return ::close(sink->fd);
}

}  // namespace

FILE* open_text_file(const char* path)
{
    // Emptied only once this run holds the lock, so that a run finding the
    // file in use leaves it as it is. A file emptied at every start is never
    // reached through a link (one planted in a shared folder would empty its
    // target), and a FIFO without a reader is refused at once (ENXIO) instead
    // of the open waiting for one.
    text_sink* sink = free_sink();
    if (sink == nullptr) {
        errno = EMFILE;
        return nullptr;
    }
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    // A file that cannot be locked at all (a device, some network folders)
    // is used without the lock; only one held by another run is refused.
    if (locked != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        errno = EWOULDBLOCK;
        return nullptr;
    }
    // The stream first: a file that cannot be used is left as it was.
    cookie_io_functions_t io = {};
    io.write = sink_write;
    io.close = sink_close;
    FILE* f = ::fopencookie(sink, "w", io);
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    sink->stream = f;
    sink->fd = fd;
    sink->used = true;
    std::setvbuf(f, sink->buffer, _IOFBF, sizeof sink->buffer);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        int cut;
        do
            cut = ::ftruncate(fd, 0);
        while (cut != 0 && errno == EINTR);
        if (cut != 0) {
            const int error = errno;
            std::fclose(f);
            errno = error;
            return nullptr;
        }
    }
    return f;
}

int write_text_whole(FILE* f, const char* text, size_t len)
{
    if (f == nullptr)
        return EBADF;
    // What the stream holds goes first, so the file ends where the text begins.
    if (std::fflush(f) != 0)
        return errno != 0 ? errno : EIO;

    text_sink* sink = sink_of(f);
    if (sink == nullptr) {
        // Any other stream: through stdio, checked as well as stdio allows.
        const size_t n = std::fwrite(text, 1, len, f);
        if (std::fflush(f) != 0 || n < len)
            return errno != 0 ? errno : EIO;
        return 0;
    }

    // The writes append (O_APPEND): the text starts at the file's end, also
    // when the file was cut behind the program's back. Pipes and terminals
    // have no end to find; they cannot be cut back.
    const off_t start = ::lseek(sink->fd, 0, SEEK_END);
    // Translated a piece at a time into a fixed buffer; a record fits in one.
    constexpr size_t piece = 8192;
    char out[2 * piece];
    int error = 0;
    size_t written = 0;
    size_t expected = 0;
    {
        pipe_signal_held held;
        size_limit_signal_ignored limit;
        for (size_t taken = 0; taken < len && written == expected; taken += piece) {
            const size_t n = std::min(len - taken, piece);
            const size_t out_len = translate(text + taken, n, out);
            expected += out_len;
            written += write_all(sink->fd, out, out_len, &error);
        }
    }
    if (written < expected) {
        if (start >= 0 && written > 0) {
            while (::ftruncate(sink->fd, start) != 0 && errno == EINTR) {
            }
        }
        return error;
    }
    // A file whose name was removed (its folder deleted) keeps no text.
    struct stat st;
    if (::fstat(sink->fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0)
        return ENOENT;
    return 0;
}

}  // namespace host
