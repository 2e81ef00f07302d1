#include "host/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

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

// Writes the rows to f as a PNG of the 16-colour palette, four bits a pixel:
// true when libpng took them all. One packed row at a time, from a fixed
// buffer; libpng reports its errors by a jump back here.
bool write_png_rows(FILE* f, const uint8_t* indices, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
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
    return true;
}

// Writes the PNG to the new file fd of that name: 0 on success, otherwise an
// errno value. The file is removed again when it could not be finished.
int write_png_fd(int fd, const char* path, const uint8_t* indices, int width, int height)
{
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        ::close(fd);
        ::unlink(path);
        return err;
    }
    errno = 0;
    size_limit_signal_ignored limit;  // past a size limit: EFBIG, not SIGXFSZ
    const bool ok = write_png_rows(f, indices, width, height);
    int err = ok ? 0 : (errno != 0 ? errno : EIO);
    if (std::fflush(f) != 0 && err == 0)
        err = errno != 0 ? errno : EIO;
    if (std::fclose(f) != 0 && err == 0)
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

int free_picture_name(const char* extension, char* name_out, size_t name_size)
{
    for (long n = 1; n <= max_screenshots; ++n) {
        bool taken = false;
        static const char* const kinds[] = {".png", ".gif"};
        for (const char* kind : kinds) {
            char name[48];
            std::snprintf(name, sizeof name, "zantiro-%03ld%s", n, kind);
            struct stat st;
            if (::lstat(name, &st) == 0)
                taken = true;
            else if (errno != ENOENT)
                return errno;
        }
        if (taken)
            continue;
        std::snprintf(name_out, name_size, "zantiro-%03ld%s", n, extension);
        return 0;
    }
    return EEXIST;
}

}  // namespace host
