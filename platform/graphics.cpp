#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "host/display.h"
#include "platform/animation.h"
#include "platform/events.h"
#include "platform/font8x8.h"
#include "platform/framebuffer.h"
#include "platform/screenshot.h"

// The driver image: only its address matters, since the driver is built in.
const unsigned char EGAVGA_driver[] = {'E', 'G', 'A', 'V', 'G', 'A', 0};

namespace {

constexpr int default_colour = 15;

using rect = screen_rect;

uint8_t pixels[platform::max_screen_height * platform::screen_width];
int selected_rows = platform::max_screen_height;  // for the next initgraph
int rows = platform::max_screen_height;           // of the current screen
bool on = false;
bool offscreen = false;
// The errno value of the last off-screen picture that could not be saved.
int picture_error = 0;
bool dirty = false;
bool plotted = false;
int result = grOk;

// What changed since the presenter last looked: the bounding box of the
// pixels set with putpixel, and the rectangles of clears and texts.
constexpr rect no_rect{platform::screen_width, platform::max_screen_height, -1, -1};
rect plot_box = no_rect;
rect changed[platform::max_dirty_rects - 1];
int changed_count = 0;

long long area(const rect& r)
{
    return rect_empty(r) ? 0
                                   : static_cast<long long>(r.right - r.left + 1) * (r.bottom - r.top + 1);
}

// Adds a changed rectangle: merged into one it touches, or kept apart while
// there is room, else merged where that adds the least area.
void mark_changed(const rect& r)
{
    if (rect_empty(r))
        return;
    dirty = true;
    for (int i = 0; i < changed_count; ++i)
        if (rects_meet(changed[i], r, 1)) {
            changed[i] = rect_union(changed[i], r);
            return;
        }
    if (changed_count < static_cast<int>(std::size(changed))) {
        changed[changed_count++] = r;
        return;
    }
    int best = 0;
    long long best_growth = -1;
    for (int i = 0; i < changed_count; ++i) {
        long long growth = area(rect_union(changed[i], r)) - area(changed[i]);
        if (best_growth < 0 || growth < best_growth) {
            best = i;
            best_growth = growth;
        }
    }
    changed[best] = rect_union(changed[best], r);
}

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

// Sets the pixel at viewport position (x, y) if it lies within the limits,
// and grows the box of changed pixels. Wide arithmetic keeps any int
// position from overflowing.
bool plot(const rect& limits, long long x, long long y, int c, rect& box)
{
    long long sx = viewport.left + x;
    long long sy = viewport.top + y;
    if (sx < limits.left || sx > limits.right || sy < limits.top || sy > limits.bottom)
        return false;
    pixels[sy * platform::screen_width + sx] = static_cast<uint8_t>(c & 15);
    const int ix = static_cast<int>(sx);
    const int iy = static_cast<int>(sy);
    box.left = std::min(box.left, ix);
    box.right = std::max(box.right, ix);
    box.top = std::min(box.top, iy);
    box.bottom = std::max(box.bottom, iy);
    return true;
}

// The whole screen has changed (graphics mode begins).
void mark_all_changed()
{
    changed_count = 0;
    plot_box = no_rect;
    mark_changed(rect{0, 0, platform::screen_width - 1, rows - 1});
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
        // Detection: the window system when there is one; where there is
        // none, a framebuffer that no window shows.
        host::display& d = host::current_display();
        if (!d.available()) {
            offscreen = true;
            host::use_offscreen(true);
            result = host::current_display().open(platform::screen_width, new_rows) ? grOk
                                                                                        : grNotDetected;
        } else {
            result = d.open(platform::screen_width, new_rows) ? grOk : grNotDetected;
        }
        if (result != grOk && offscreen) {
            host::use_offscreen(false);
            offscreen = false;
        }
    }
    if (result != grOk) {
        if (graphdriver)
            *graphdriver = result;
        return;
    }

    rows = new_rows;
    picture_error = 0;
    std::memset(pixels, 0, sizeof pixels);
    viewport = rect{0, 0, platform::screen_width - 1, rows - 1};
    clipping = true;
    colour = default_colour;
    mark_all_changed();
    platform::forget_recorded_animation();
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
    ++platform::program_activity;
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
    ++platform::program_activity;
    if (!on)
        return;
    for (int y = viewport.top; y <= viewport.bottom; ++y)
        std::memset(pixels + y * platform::screen_width + viewport.left, 0,
                    static_cast<size_t>(viewport.right - viewport.left + 1));
    mark_changed(viewport);
}

void setcolor(int color)
{
    ++platform::program_activity;
    colour = color & 15;
}

void outtextxy(int x, int y, const char* textstring)
{
    ++platform::program_activity;
    if (!on || !textstring)
        return;
    const rect limits = drawable();
    rect box = no_rect;
    long long left = x;
    for (const char* p = textstring; *p != '\0'; ++p, left += platform::glyph_width) {
        const uint8_t* glyph = platform::glyph_rows(static_cast<unsigned char>(*p));
        if (!glyph)
            continue;
        for (int r = 0; r < platform::glyph_height; ++r)
            for (int c = 0; c < platform::glyph_width; ++c)
                if (glyph[r] & (0x80u >> c))
                    plot(limits, left + c, static_cast<long long>(y) + r, colour, box);
    }
    mark_changed(box);
}

void putpixel(int x, int y, int color)
{
    if (!on)
        return;
    ++platform::program_activity;
    if (plot(drawable(), x, y, color, plot_box))
        dirty = plotted = true;
}

void closegraph()
{
    if (!on)
        return;
    platform::end_graphics_input();
    host::current_display().close();
    on = false;
    if (offscreen) {
        // Nobody saw the picture: it is kept as Print Screen would keep it.
        host::use_offscreen(false);
        offscreen = false;
        char name[64];
        // An animation goes beside the picture, under the same number.
        int err = platform::save_screenshot(name, sizeof name,
                                            platform::animation_recorded() ? ".gif" : nullptr);
        picture_error = err;
        if (err == 0)
            std::fprintf(stderr, "zantiro: figura gravada em %s\n", name);
        else
            std::fprintf(stderr, "zantiro: figura nao gravada: %s\n", std::strerror(err));
        std::fflush(stderr);
        // An animation not saved fails the run as a picture does.
        const int animation_err = platform::save_recorded_animation(err == 0 ? name : nullptr, err);
        if (picture_error == 0)
            picture_error = animation_err;
    } else {
        platform::forget_recorded_animation();  // a window's pass not saved
    }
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

int offscreen_picture_error()
{
    return picture_error;
}

bool graphics_offscreen()
{
    return on && offscreen;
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
    plotted = false;
    plot_box = no_rect;
    changed_count = 0;
}

int framebuffer_dirty_rects(screen_rect* out)
{
    int n = 0;
    for (int i = 0; i < changed_count; ++i)
        out[n++] = changed[i];
    if (!rect_empty(plot_box))
        out[n++] = plot_box;
    return n;
}

bool framebuffer_plotted()
{
    return plotted;
}

}  // namespace platform
