#include "host/picture_file.h"

#include <png.h>

#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/palette.h"
#include "host/whole_file.h"

namespace host {

namespace {

constexpr int max_side = 1 << 14;
constexpr long max_screenshots = 99999999;

bool valid_image(const uint8_t* indices, int width, int height)
{
    return indices && width > 0 && height > 0 && width <= max_side && height <= max_side;
}

// libpng's memory (its structures, zlib's window and tables, about 300 KB)
// comes from here and is given back all at once after each picture, so that
// a save allocates nothing.
alignas(16) unsigned char arena[1 << 20];
size_t arena_used = 0;

png_voidp arena_allocate(png_structp, png_alloc_size_t size)
{
    const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
    if (rounded < size || rounded > sizeof arena - arena_used)
        return nullptr;  // libpng reports it as out of memory
    void* p = arena + arena_used;
    arena_used += rounded;
    return p;
}

void arena_free(png_structp, png_voidp) {}

// The encoded bytes, gathered into a fixed buffer on their way to the file.
struct png_output {
    whole_file* file;
    size_t length;
    unsigned char buffer[1 << 16];
};
png_output output;

void flush_output()
{
    write_whole(*output.file, output.buffer, output.length);
    output.length = 0;
}

void write_bytes(png_structp, png_bytep bytes, png_size_t n)
{
    while (n > 0) {
        if (output.length == sizeof output.buffer)
            flush_output();
        const size_t room = sizeof output.buffer - output.length;
        const size_t part = n < room ? n : room;
        std::memcpy(output.buffer + output.length, bytes, part);
        output.length += part;
        bytes += part;
        n -= part;
    }
}

void flush_bytes(png_structp) {}

// Writes the rows to f as a PNG of the 16-colour palette, four bits a pixel:
// true when libpng took them all. One packed row at a time, from a fixed
// buffer; libpng reports its errors by a jump back here.
bool write_png_rows(whole_file& f, const uint8_t* indices, int width, int height)
{
    arena_used = 0;
    output.file = &f;
    output.length = 0;
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                nullptr, arena_allocate, arena_free);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, nullptr, write_bytes, flush_bytes);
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
    flush_output();
    return true;
}

// The picture as a PNG in a file of no name yet; a failure is kept in
// f.error (EIO when it is libpng's own).
void write_png_whole(whole_file& f, const char* folder, const uint8_t* indices, int width,
                     int height)
{
    begin_whole_file(f, folder);
    if (f.error == 0 && !write_png_rows(f, indices, width, height) && f.error == 0)
        f.error = EIO;
}

}  // namespace

bool write_png(const char* path, const uint8_t* indices, int width, int height)
{
    if (!path || !valid_image(indices, width, height))
        return false;
    // Written in the folder of its name, where it is to be linked.
    char folder[4096] = ".";
    const char* slash = std::strrchr(path, '/');
    if (slash != nullptr) {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (length >= sizeof folder)
            return false;
        std::memcpy(folder, path, length);
        folder[length] = '\0';
    }
    static whole_file f;
    write_png_whole(f, folder, indices, width, height);
    const bool named = name_whole_file(f, path) == 0;
    drop_whole_file(f);
    return named;
}

int save_picture(const uint8_t* pixels, int width, int height, char* name_out, size_t name_size,
                 const char* also_free)
{
    if (!valid_image(pixels, width, height))
        return EINVAL;
    static whole_file f;
    write_png_whole(f, ".", pixels, width, height);
    return name_whole_file_free(f, ".png", also_free, name_out, name_size);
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
