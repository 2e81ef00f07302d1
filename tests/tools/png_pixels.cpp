// Prints the colour index (in the 16-colour palette) of pixels of a PNG file:
//   png_pixels FILE X Y [X Y ...]   one index per line, -1 for other colours
//   png_pixels FILE                 the width and the height
//   png_pixels FILE --rgb           the pixels as raw RGB bytes, row by row
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/palette.h"

int main(int argc, char** argv)
{
    const bool rgb_out = argc == 3 && std::string(argv[2]) == "--rgb";
    if (argc < 2 || (argc % 2 != 0 && !rgb_out)) {
        std::fprintf(stderr, "usage: png_pixels FILE [X Y ...]\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    if (rgb_out) {
        std::fwrite(rgb.data(), 1, rgb.size(), stdout);
        return 0;
    }
    if (argc == 2) {
        std::printf("%u %u\n", image.width, image.height);
        return 0;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        long x = std::strtol(argv[i], nullptr, 10);
        long y = std::strtol(argv[i + 1], nullptr, 10);
        int index = -1;
        if (x >= 0 && y >= 0 && x < static_cast<long>(image.width) && y < static_cast<long>(image.height)) {
            const png_byte* p = &rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            for (int c = 0; c < 16; ++c)
                if (palette[c].r == p[0] && palette[c].g == p[1] &&
                    palette[c].b == p[2])
                    index = c;
        }
        std::printf("%d\n", index);
    }
    return 0;
}
