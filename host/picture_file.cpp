#include "host/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>

#include "host/size_limit_signal.h"
#include <cstdio>
#include <vector>

#include "base/palette.h"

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

// Writes the PNG to the new file fd of that name: 0 on success, otherwise an
// errno value. The file is removed again when it could not be finished.
int write_png_fd(int fd, const char* path, const uint8_t* indices, int width, int height)
{
    // A palette image of one byte per pixel; the indices are masked to the
    // 16 entries of the palette, as the screen shows them.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<png_byte> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<png_byte>(indices[i] & 15);
    png_byte colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colormap[i * 3] = palette[i].r;
        colormap[i * 3 + 1] = palette[i].g;
        colormap[i * 3 + 2] = palette[i].b;
    }

    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        ::close(fd);
        ::unlink(path);
        return err;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    errno = 0;
    size_limit_signal_ignored limit;  // past a size limit: EFBIG, not SIGXFSZ
    bool ok = png_image_write_to_stdio(&image, f, 0, pixels.data(), width, colormap) != 0;
    int err = ok ? 0 : (errno != 0 ? errno : EIO);
    png_image_free(&image);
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

}  // namespace host
