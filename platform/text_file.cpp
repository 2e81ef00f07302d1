#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

// The stream's cookie is the file descriptor itself.
int sink_fd(void* cookie)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

// Writes all n bytes, resuming after short writes and interruptions.
// Returns how many bytes reached the file.
size_t write_all(int fd, const char* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, data + done, n - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (w == 0)
            break;
        done += static_cast<size_t>(w);
    }
    return done;
}

// The stream's write hook. It must report how many bytes of buf were taken
// (never a negative value); fewer than size marks the stream as failed.
ssize_t sink_write(void* cookie, const char* buf, size_t size)
{
    const int fd = sink_fd(cookie);
    constexpr size_t chunk = 2048;
    char out[2 * chunk];
    size_t taken = 0;
    while (taken < size) {
        const size_t n = size - taken < chunk ? size - taken : chunk;
        size_t len = 0;
        for (size_t i = 0; i < n; ++i) {
            const char c = buf[taken + i];
            if (c == '\n')
                out[len++] = '\r';
            out[len++] = c;
        }
        const size_t written = write_all(fd, out, len);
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
    return ::close(sink_fd(cookie));
}

}  // namespace

FILE* open_text_file(const char* path)
{
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;

    cookie_io_functions_t io = {};
    io.write = sink_write;
    io.close = sink_close;
    FILE* f = ::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "w", io);
    if (f == nullptr)
        ::close(fd);
    return f;
}

}  // namespace platform
