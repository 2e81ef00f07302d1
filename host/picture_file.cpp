#include "host/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/palette.h"
#include "host/size_limit_signal.h"

namespace host {

namespace {

constexpr int max_side = 1 << 14;
// Numbers go on past 999 (zantiro-1000.png); this only bounds the search.
constexpr long max_screenshots = 99999999;

bool valid_image(const uint8_t* indices, int width, int height)
{
    return indices && width > 0 && height > 0 && width <= max_side && height <= max_side;
}

// Creates a file that must not exist yet, never following a link: the
// descriptor, or -1 with errno set (EEXIST when the name is taken, by a
// dangling link too).
int create_new(const char* path)
{
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// libpng and zlib take their memory from this arena instead of the heap,
// so saving a picture allocates nothing: each picture starts it empty, and
// a block is given back only when it is the last one given out. A 640 x 480
// picture needs about 300 KB (zlib's window, hash chains and buffers).
struct png_arena {
    alignas(16) unsigned char bytes[1 << 21];
    size_t used;
    size_t last;  // where the last block given out begins
};
png_arena arena;

png_voidp arena_take(png_structp, png_alloc_size_t n)
{
    const size_t at = (arena.used + 15) / 16 * 16;
    if (n > sizeof arena.bytes - at)
        return nullptr;
    arena.last = at;
    arena.used = at + n;
    return arena.bytes + at;
}

void arena_give_back(png_structp, png_voidp p)
{
    if (p == arena.bytes + arena.last && arena.used > arena.last)
        arena.used = arena.last;
}

// The PNG's bytes on their way to the file, a fixed buffer written out when
// full and at the end.
struct png_sink {
    int fd;
    int error;  // errno of a failed write, 0 while all went well
    size_t held;
    unsigned char buffer[1 << 16];
};
png_sink sink;

bool write_all(int fd, const unsigned char* data, size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

bool flush_sink()
{
    if (sink.held > 0 && !write_all(sink.fd, sink.buffer, sink.held)) {
        sink.error = errno != 0 ? errno : EIO;
        return false;
    }
    sink.held = 0;
    return true;
}

void sink_write(png_structp png, png_bytep data, size_t n)
{
    while (n > 0) {
        if (sink.held == sizeof sink.buffer && !flush_sink())
            png_error(png, "write failed");
        const size_t room = sizeof sink.buffer - sink.held;
        const size_t part = n < room ? n : room;
        std::memcpy(sink.buffer + sink.held, data, part);
        sink.held += part;
        data += part;
        n -= part;
    }
}

void sink_flush(png_structp) {}

// Writes the rows to fd as a PNG of the 16-colour palette, four bits a pixel:
// true when libpng took them all and they reached the file. One packed row
// at a time, from a fixed buffer; libpng reports its errors by a jump back
// here.
bool write_png_rows(int fd, const uint8_t* indices, int width, int height)
{
    arena.used = 0;
    arena.last = 0;
    sink.fd = fd;
    sink.error = 0;
    sink.held = 0;
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                nullptr, arena_take, arena_give_back);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, nullptr, sink_write, sink_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, 16);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    // The indices are masked to the 16 entries of the palette, as the screen
    // shows them; the first pixel of a pair goes in the high half of a byte.
    png_byte row[(max_side + 1) / 2];
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = indices + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; x += 2) {
            const int high = in[x] & 15;
            const int low = x + 1 < width ? in[x + 1] & 15 : 0;
            row[x / 2] = static_cast<png_byte>(high << 4 | low);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return flush_sink();
}

// Writes the PNG to the new file fd of that name: 0 on success, otherwise an
// errno value. The file is removed again when it could not be finished.
int write_png_fd(int fd, const char* path, const uint8_t* indices, int width, int height)
{
    errno = 0;
    size_limit_signal_ignored limit;  // past a size limit: EFBIG, not SIGXFSZ
    const bool ok = write_png_rows(fd, indices, width, height);
    int err = ok ? 0 : (sink.error != 0 ? sink.error : EIO);
    if (::close(fd) != 0 && err == 0)
        err = errno != 0 ? errno : EIO;
    if (err != 0)
        ::unlink(path);
    return err;
}

}  // namespace

bool write_png(const char* path, const uint8_t* indices, int width, int height)
{
    if (!path || !valid_image(indices, width, height))
        return false;
    int fd = create_new(path);
    return fd >= 0 && write_png_fd(fd, path, indices, width, height) == 0;
}

int save_picture(const uint8_t* pixels, int width, int height, char* name_out, size_t name_size,
                 const char* also_free)
{
    if (!valid_image(pixels, width, height))
        return EINVAL;
    // The first free number; taking a name costs one failed open, so even
    // thousands of earlier screenshots are passed over at once.
    char name[32];
    for (long n = 1; n <= max_screenshots; ++n) {
        if (also_free) {
            char beside[48];
            std::snprintf(beside, sizeof beside, "zantiro-%03ld%s", n, also_free);
            struct stat st;
            if (::lstat(beside, &st) == 0)
                continue;
        }
        std::snprintf(name, sizeof name, "zantiro-%03ld.png", n);
        int fd = create_new(name);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        int err = write_png_fd(fd, name, pixels, width, height);
        if (err != 0)
            return err;
        if (name_out && name_size > 0)
            std::snprintf(name_out, name_size, "%s", name);
        return 0;
    }
    return EEXIST;
}

}  // namespace host
