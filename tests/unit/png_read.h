// Reads a saved picture back as palette indices (0xFF for a colour that is
// not in the palette); empty when it cannot be read or has another size.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "base/palette.h"

inline std::vector<uint8_t> read_png_indices(const char* path, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok || static_cast<int>(image.width) != width || static_cast<int>(image.height) != height)
        return {};
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF);
    for (size_t i = 0; i < indices.size(); ++i)
        for (int c = 0; c < 16; ++c)
            if (rgb[i * 3] == palette[c].r && rgb[i * 3 + 1] == palette[c].g &&
                rgb[i * 3 + 2] == palette[c].b) {
                indices[i] = static_cast<uint8_t>(c);
                break;
            }
    return indices;
}
