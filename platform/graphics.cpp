#include "platform/graphics.h"

#include <cstring>

#include "platform/display.h"
#include "platform/events.h"
#include "platform/font8x8.h"
#include "platform/framebuffer.h"

// The driver image: only its address matters, since the driver is built in.
const unsigned char EGAVGA_driver[] = {'E', 'G', 'A', 'V', 'G', 'A', 0};

namespace {

constexpr int default_colour = 15;

struct rect {
    int left, top, right, bottom;  // inclusive
};

uint8_t pixels[platform::max_screen_height * platform::screen_width];
int selected_rows = platform::max_screen_height;  // for the next initgraph
int rows = platform::max_screen_height;           // of the current screen
bool on = false;
bool dirty = false;
int result = grOk;

rect viewport{0, 0, platform::screen_width - 1, platform::max_screen_height - 1};
bool clipping = true;
int colour = default_colour;

// Where drawing may reach: the viewport when clipping, otherwise the screen.
rect drawable()
{
    if (clipping)
        return viewport;
    return rect{0, 0, platform::screen_width - 1, rows - 1};
}

// Sets the pixel at viewport position (x, y) if it lies within the limits.
// Wide arithmetic keeps any int position from overflowing.
void plot(const rect& limits, long long x, long long y, int c)
{
    long long sx = viewport.left + x;
    long long sy = viewport.top + y;
    if (sx < limits.left || sx > limits.right || sy < limits.top || sy > limits.bottom)
        return;
    pixels[sy * platform::screen_width + sx] = static_cast<uint8_t>(c & 15);
    dirty = true;
}

}  // namespace

int registerbgidriver(const void* driver)
{
    if (driver != EGAVGA_driver) {
        result = grInvalidDriver;
        return grInvalidDriver;
    }
    return VGA;
}

void initgraph(int* graphdriver, int* graphmode, const char*)
{
    int driver = graphdriver ? *graphdriver : DETECT;
    int mode = graphmode ? *graphmode : 0;
    int new_rows = 0;
    if (driver == DETECT) {
        if (selected_rows == 350) {
            driver = EGA;
            mode = EGAHI;
        } else {
            driver = VGA;
            mode = VGAHI;
        }
    }
    if (driver == VGA && mode == VGAHI)
        new_rows = 480;
    else if ((driver == VGA && mode == VGAMED) || (driver == EGA && mode == EGAHI))
        new_rows = 350;
    else
        result = (driver == VGA || driver == EGA) ? grInvalidMode : grInvalidDriver;

    if (new_rows != 0) {
        if (on)
            closegraph();
        platform::display& d = platform::current_display();
        if (d.available() && d.open(platform::screen_width, new_rows))
            result = grOk;
        else
            result = grNotDetected;
    }
    if (result != grOk) {
        if (graphdriver)
            *graphdriver = result;
        return;
    }

    rows = new_rows;
    std::memset(pixels, 0, sizeof pixels);
    viewport = rect{0, 0, platform::screen_width - 1, rows - 1};
    clipping = true;
    colour = default_colour;
    dirty = true;
    on = true;
    if (graphdriver)
        *graphdriver = driver;
    if (graphmode)
        *graphmode = mode;
    platform::begin_graphics_input();
}

int graphresult()
{
    int r = result;
    result = grOk;
    return r;
}

int getmaxx()
{
    return platform::screen_width - 1;
}

int getmaxy()
{
    return rows - 1;
}

void setviewport(int left, int top, int right, int bottom, int clip)
{
    if (!on)
        return;
    if (left < 0 || top < 0 || right >= platform::screen_width || bottom >= rows || left > right ||
        top > bottom) {
        result = grError;
        return;
    }
    viewport = rect{left, top, right, bottom};
    clipping = clip != 0;
}

void clearviewport()
{
    if (!on)
        return;
    for (int y = viewport.top; y <= viewport.bottom; ++y)
        std::memset(pixels + y * platform::screen_width + viewport.left, 0,
                    static_cast<size_t>(viewport.right - viewport.left + 1));
    dirty = true;
}

void setcolor(int color)
{
    colour = color & 15;
}

void outtextxy(int x, int y, const char* textstring)
{
    if (!on || !textstring)
        return;
    const rect limits = drawable();
    long long left = x;
    for (const char* p = textstring; *p != '\0'; ++p, left += platform::glyph_width) {
        const uint8_t* glyph = platform::glyph_rows(static_cast<unsigned char>(*p));
        if (!glyph)
            continue;
        for (int r = 0; r < platform::glyph_height; ++r)
            for (int c = 0; c < platform::glyph_width; ++c)
                if (glyph[r] & (0x80u >> c))
                    plot(limits, left + c, static_cast<long long>(y) + r, colour);
    }
}

void putpixel(int x, int y, int color)
{
    if (!on)
        return;
    plot(drawable(), x, y, color);
}

void closegraph()
{
    if (!on)
        return;
    platform::end_graphics_input();
    platform::current_display().close();
    on = false;
}

namespace platform {

void select_screen_height(int r)
{
    if (r == 350 || r == 480)
        selected_rows = r;
}

int screen_height()
{
    return rows;
}

bool graphics_on()
{
    return on;
}

const uint8_t* framebuffer_pixels()
{
    return pixels;
}

int pixel_at(int x, int y)
{
    if (x < 0 || x >= screen_width || y < 0 || y >= rows)
        return 0;
    return pixels[y * screen_width + x];
}

bool framebuffer_dirty()
{
    return dirty;
}

void clear_framebuffer_dirty()
{
    dirty = false;
}

}  // namespace platform
