// Watches the screen of an Xvfb started with -fbdir (its framebuffer file,
// mapped into memory) to time what the program shows:
//   frame_probe FB start RRGGBB X Y W H TIMEOUT_MS -- PROGRAM ARGS...
//       starts the program and prints the milliseconds until a pixel of the
//       colour appears in the rectangle (the program keeps running)
//   frame_probe FB click RRGGBB X Y W H TIMEOUT_MS PX PY
//       moves the pointer to root (PX, PY), waits a moment, presses and
//       releases the left button (XTest) and prints the milliseconds from
//       the release having been sent to a pixel of the colour appearing
//   frame_probe FB crop X Y W H OUT
//       writes the rectangle of the screen as raw 8-bit RGB to OUT
// Exit status 1 on a time-out or an error.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct screen {
    const uint8_t* base = nullptr;
    const uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0, bytes_per_line = 0, bits_per_pixel = 0;
};

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The XWD file that Xvfb keeps its screen in.
bool map_screen(const char* path, screen& s)
{
    int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return false;
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (m == MAP_FAILED)
        return false;
    s.base = static_cast<const uint8_t*>(m);
    uint32_t header = be32(s.base);
    s.width = be32(s.base + 4 * 4);
    s.height = be32(s.base + 5 * 4);
    s.bits_per_pixel = be32(s.base + 11 * 4);
    s.bytes_per_line = be32(s.base + 12 * 4);
    uint32_t ncolors = be32(s.base + 19 * 4);
    s.pixels = s.base + header + ncolors * 12;
    return s.bits_per_pixel == 32;
}

uint32_t pixel(const screen& s, uint32_t x, uint32_t y)
{
    uint32_t v;
    std::memcpy(&v, s.pixels + static_cast<size_t>(y) * s.bytes_per_line + x * 4, 4);
    return v & 0xFFFFFF;
}

double now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool colour_in(const screen& s, uint32_t colour, int x, int y, int w, int h)
{
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c)
            if (pixel(s, static_cast<uint32_t>(c), static_cast<uint32_t>(r)) == colour)
                return true;
    return false;
}

// Polls every tenth of a millisecond; the time it appeared, or -1.
double wait_colour(const screen& s, uint32_t colour, int x, int y, int w, int h, double deadline)
{
    const struct timespec pause = {0, 100000};
    while (now_ms() < deadline) {
        if (colour_in(s, colour, x, y, w, h))
            return now_ms();
        nanosleep(&pause, nullptr);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: see the comment at the top of frame_probe.cpp\n");
        return 2;
    }
    screen s;
    if (!map_screen(argv[1], s)) {
        std::fprintf(stderr, "frame_probe: cannot map %s\n", argv[1]);
        return 1;
    }
    const char* mode = argv[2];
    if (std::strcmp(mode, "crop") == 0 && argc == 8) {
        int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > static_cast<int>(s.width) ||
            y + h > static_cast<int>(s.height)) {
            std::fprintf(stderr, "frame_probe: the rectangle is not on the screen\n");
            return 1;
        }
        FILE* out = std::fopen(argv[7], "wb");
        if (!out)
            return 1;
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) {
                uint32_t v = pixel(s, static_cast<uint32_t>(c), static_cast<uint32_t>(r));
                uint8_t rgb[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                  static_cast<uint8_t>(v)};
                std::fwrite(rgb, 1, 3, out);
            }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    if (argc < 9)
        return 2;
    const uint32_t colour = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16));
    int x = std::atoi(argv[4]), y = std::atoi(argv[5]), w = std::atoi(argv[6]), h = std::atoi(argv[7]);
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > static_cast<int>(s.width) ||
        y + h > static_cast<int>(s.height)) {
        std::fprintf(stderr, "frame_probe: the rectangle is not on the screen\n");
        return 1;
    }
    const double timeout = std::atof(argv[8]);

    if (std::strcmp(mode, "start") == 0 && argc >= 11 && std::strcmp(argv[9], "--") == 0) {
        const double t0 = now_ms();
        pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[10], argv + 10);
            _exit(127);
        }
        double t = wait_colour(s, colour, x, y, w, h, t0 + timeout);
        if (t < 0)
            return 1;
        std::printf("%.1f\n", t - t0);
        return 0;
    }
    if (std::strcmp(mode, "click") == 0 && argc == 11) {
        Display* d = XOpenDisplay(nullptr);
        if (!d)
            return 1;
        XTestFakeMotionEvent(d, -1, std::atoi(argv[9]), std::atoi(argv[10]), CurrentTime);
        XSync(d, False);
        usleep(300000);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        const double t0 = now_ms();
        double t = wait_colour(s, colour, x, y, w, h, t0 + timeout);
        XCloseDisplay(d);
        if (t < 0)
            return 1;
        std::printf("%.2f\n", t - t0);
        return 0;
    }
    return 2;
}
