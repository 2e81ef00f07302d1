#include "platform/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"

namespace platform {

namespace {

constexpr int max_side = 1 << 14;
constexpr int max_screenshots = 999;

// Writes the PNG to a file that must not exist yet: 0 on success, otherwise
// an errno value (EEXIST when the name is taken). A file it created but could
// not finish is removed again.
int write_png_file(const char* path, const uint8_t* indices, int width, int height)
{
    if (!path || !indices || width <= 0 || height <= 0 || width > max_side || height > max_side)
        return EINVAL;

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

    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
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
    bool ok = png_image_write_to_stdio(&image, f, 0, pixels.data(), width, colormap) != 0;
    png_image_free(&image);
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        ::unlink(path);
        return EIO;
    }
    return 0;
}

}  // namespace

bool write_png(const char* path, const uint8_t* indices, int width, int height)
{
    return write_png_file(path, indices, width, height) == 0;
}

int save_screenshot(char* name_out, size_t name_size)
{
    char name[32];
    for (int n = 1; n <= max_screenshots; ++n) {
        std::snprintf(name, sizeof name, "zantiro-%03d.png", n);
        int err = write_png_file(name, framebuffer_pixels(), screen_width, screen_height());
        if (err == EEXIST)
            continue;
        if (err != 0)
            return err;
        if (name_out && name_size > 0)
            std::snprintf(name_out, name_size, "%s", name);
        return 0;
    }
    return EEXIST;
}

}  // namespace platform
