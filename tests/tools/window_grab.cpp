// Writes the pixels of a rectangle of a window (given as a number, decimal or
// 0x hex) to standard output as raw RGB bytes, row by row, for the
// end-to-end runs to compare or to read one pixel of. The rectangle is cut
// to the window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: window_grab WINDOW X Y WIDTH HEIGHT\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    int right = x + std::atoi(argv[4]), bottom = y + std::atoi(argv[5]);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "window_grab: no display\n");
        return 1;
    }
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a) == 0) {
        std::fprintf(stderr, "window_grab: no such window\n");
        return 1;
    }
    x = x < 0 ? 0 : x;
    y = y < 0 ? 0 : y;
    right = right > a.width ? a.width : right;
    bottom = bottom > a.height ? a.height : bottom;
    if (right <= x || bottom <= y) {
        std::fprintf(stderr, "window_grab: the rectangle lies outside the window\n");
        return 1;
    }
    const unsigned width = static_cast<unsigned>(right - x), height = static_cast<unsigned>(bottom - y);
    XImage* image = XGetImage(d, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "window_grab: the rectangle cannot be read\n");
        return 1;
    }
    for (unsigned row = 0; row < height; ++row)
        for (unsigned column = 0; column < width; ++column) {
            const unsigned long p = XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
            const unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> 16),
                                          static_cast<unsigned char>((p & image->green_mask) >> 8),
                                          static_cast<unsigned char>(p & image->blue_mask)};
            std::fwrite(rgb, 1, 3, stdout);
        }
    XDestroyImage(image);
    XCloseDisplay(d);
    return 0;
}
