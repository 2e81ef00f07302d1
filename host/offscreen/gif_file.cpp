/*
 * Saves GIF animations either step by step (begin, add frames, save) or in one call from frames in
 * memory. Both ways feed the one encoder, whose bytes come back through to_file into the same file
 * object, so begun keeps the second from cutting into the first.
 */
#include "host/offscreen/gif_file.h"

#include <cerrno>

#include "host/gif_stream.h"
#include "host/whole_file.h"

namespace host {

namespace {

whole_file file;
bool begun = false;

void to_file(void*, const uint8_t* bytes, size_t n)
{
    write_whole(file, bytes, n);
}

bool valid_size(int width, int height)
{
    return width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF;
}

}  // namespace

void drop_animation()
{
    drop_whole_file(file);
    begun = false;
}

bool begin_animation(int width, int height)
{
    drop_animation();
    if (!valid_size(width, height))
        return false;
    begin_whole_file(file);
    gif_begin(gif_sink{to_file, nullptr}, width, height);
    begun = true;
    return true;
}

bool animation_begun()
{
    return begun;
}

bool add_animation_frame(const uint8_t* indices, int delay_cs)
{
    if (!begun || indices == nullptr)
        return false;
    gif_frame(indices, delay_cs);
    // The encoder holds back up to 65536 bytes, so a failed write may show only at a later frame
    // or on saving.
    return file.error == 0;
}

int save_animation(const char* path)
{
    if (!begun)
        return EINVAL;
    // Must come before naming, as it writes the trailer and hands the encoder's last buffered
    // bytes to the file.
    gif_end();
    begun = false;
    const int error = name_whole_file(file, path);
    drop_whole_file(file);  // taken names too: the animation is tied to its name
    return error;
}

int save_animation_frames(const uint8_t* const* frames, const int* delays_cs, int count,
                          int width, int height, char* name_out, size_t name_size)
{
    if (begun)
        return EBUSY;
    if (frames == nullptr || delays_cs == nullptr || count <= 0 || !valid_size(width, height))
        return EINVAL;
    begin_whole_file(file);
    gif_begin(gif_sink{to_file, nullptr}, width, height);
    for (int i = 0; i < count; ++i)
        gif_frame(frames[i], delays_cs[i]);
    gif_end();
    return name_whole_file_free(file, ".gif", nullptr, name_out, name_size);
}

}  // namespace host
