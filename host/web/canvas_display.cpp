// The display of the web page: the canvas, its events, the page's clock.
#include <emscripten.h>

#include <algorithm>

#include "base/palette.h"
#include "host/display.h"
#include "host/web/page_bridge.h"

namespace host {

namespace {

// How long the program may compute before the browser gets a turn.
constexpr double yield_after_ms = 16;

class canvas_display final : public display {
public:
    bool available() override { return true; }

    bool open(int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return false;
        uint8_t rgb[48];
        for (int i = 0; i < 16; ++i) {
            rgb[3 * i] = palette[i].r;
            rgb[3 * i + 1] = palette[i].g;
            rgb[3 * i + 2] = palette[i].b;
        }
        zantiro_page_open(width, height, rgb);
        open_ = true;
        return true;
    }

    void close() override
    {
        if (open_)
            zantiro_page_close();
        open_ = false;
    }

    void present(const uint8_t* indices, int width, int height, const screen_rect* rects,
                 int count) override
    {
        if (!open_ || !indices || width <= 0 || height <= 0)
            return;
        for (int i = 0; i < count; ++i) {
            const screen_rect& r = rects[i];
            const int left = std::max(0, r.left), top = std::max(0, r.top);
            const int right = std::min(width - 1, r.right), bottom = std::min(height - 1, r.bottom);
            if (right >= left && bottom >= top)
                zantiro_page_present(indices, width, left, top, right, bottom);
        }
    }

    bool next_event(display_event& event, int timeout_ms, int also_fd) override
    {
        const double deadline = emscripten_get_now() + std::max(timeout_ms, 0);
        for (;;) {
            if (take(event))
                return true;
            if (timeout_ms == 0) {
                // Computing: the browser still gets its turns.
                if (emscripten_get_now() - last_turn_ >= yield_after_ms) {
                    zantiro_page_yield();
                    last_turn_ = emscripten_get_now();
                    if (take(event))
                        return true;
                }
                return false;
            }
            // Nothing can come without a canvas or a terminal to come from.
            if (!open_ && also_fd < 0 && timeout_ms < 0) {
                event = display_event{};
                event.type = event_type::close;
                return true;
            }
            int wait = -1;
            if (timeout_ms > 0) {
                const double left = deadline - emscripten_get_now();
                if (left <= 0)
                    return false;
                wait = static_cast<int>(std::min(left + 0.999, 1e9));
            }
            const bool woke = zantiro_page_wait(wait) != 0;
            last_turn_ = emscripten_get_now();
            if (take(event))
                return true;
            // Keys typed on the text screen are the terminal's.
            if (woke && also_fd >= 0)
                return false;
        }
    }

    uint64_t now_ms() override { return static_cast<uint64_t>(emscripten_get_now()); }
    // The browser does not let a page move the pointer.
    void warp_pointer(int, int) override {}
    void set_title(const char* title) override { zantiro_page_title(title ? title : ""); }
    int refresh_interval_ms() override { return 16; }

    bool show_cursor(const uint16_t* shape, int hot_x, int hot_y) override
    {
        zantiro_page_cursor(shape, hot_x, hot_y);
        return true;
    }

private:
    bool take(display_event& event)
    {
        int e[5];
        if (!zantiro_page_event(e))
            return false;
        event = display_event{};
        event.type = static_cast<event_type>(e[0]);
        event.x = e[1];
        event.y = e[2];
        event.button = static_cast<unsigned>(e[3]);
        event.key = e[4];
        return true;
    }

    bool open_ = false;
    double last_turn_ = 0;
};

canvas_display the_canvas;
display* installed = nullptr;
window_icon icon;

}  // namespace

display& current_display()
{
    return installed ? *installed : the_canvas;
}

void use_display(display* d)
{
    installed = d;
}

// The canvas is always there: graphics mode never runs off-screen.
void use_offscreen(bool) {}

void shutdown_display() {}

// The page's icon is its own (the browser's tab): kept for whoever asks.
void set_program_icon(const uint8_t* indices, int side)
{
    icon = window_icon{indices, side};
}

window_icon program_icon()
{
    return icon;
}

}  // namespace host
