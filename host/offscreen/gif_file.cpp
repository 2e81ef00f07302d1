#include "host/offscreen/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/palette.h"

namespace host {

namespace {

// The encoded bytes grow here until the animation is saved.
std::vector<uint8_t> encoded;
GifFileType* gif = nullptr;
int frame_width = 0;
int frame_height = 0;
bool failed = false;

int append(GifFileType* file, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// Plays on and on, as a picture of a construction is looked at.
bool put_loop_extension()
{
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                              '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

int write_all(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

void drop_animation()
{
    if (gif != nullptr) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
    gif = nullptr;
    encoded.clear();
    encoded.shrink_to_fit();
    failed = false;
}

bool begin_animation(int width, int height)
{
    drop_animation();
    int error = 0;
    gif = EGifOpen(&encoded, append, &error);
    if (gif == nullptr)
        return false;
    frame_width = width;
    frame_height = height;
    EGifSetGifVersion(gif, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    const bool ok = map != nullptr && EGifPutScreenDesc(gif, width, height, 4, 0, map) == GIF_OK &&
                    put_loop_extension();
    GifFreeMapObject(map);
    if (!ok)
        drop_animation();
    return ok;
}

bool animation_begun()
{
    return gif != nullptr;
}

bool add_animation_frame(const uint8_t* indices, int delay_cs)
{
    if (gif == nullptr || failed)
        return false;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
                  GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, frame_width, frame_height, false, nullptr) == GIF_OK;
    GifPixelType row[1 << 14];
    for (int y = 0; ok && y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x)
            row[x] = static_cast<GifPixelType>(indices[y * frame_width + x] & 15);
        ok = EGifPutLine(gif, row, frame_width) == GIF_OK;
    }
    failed = !ok;
    return ok;
}

int save_animation(const char* path)
{
    if (gif == nullptr)
        return EINVAL;
    int error = 0;
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    gif = nullptr;
    if (!closed || failed) {
        drop_animation();
        return EIO;
    }
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        drop_animation();
        return err;
    }
    int err = write_all(fd, encoded.data(), encoded.size());
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(path);
    drop_animation();
    return err;
}

}  // namespace host
