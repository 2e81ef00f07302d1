/*
 * Shows frames of colour indices in an SDL window and turns SDL's events into the program's own.
 * open starts video when needed, then builds window, renderer and texture; present keeps a copy of
 * the frame and draws it. next_event also does the window's upkeep, redrawing the kept frame after
 * a resize or exposure, so events have to be read for the picture to stay intact. A null window_
 * marks the display as closed.
 */
#include "platform/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace platform {

namespace {

constexpr const char* window_title = "ZANTIRO";
constexpr int default_refresh_ms = 16;  // 60 Hz

// Keys that only modify or lock others; translate drops them, so that pressing Shift on its way to
// a capital is not taken for a key of its own.
bool is_modifier(SDL_Scancode s)
{
    switch (s) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE:
        return true;
    default:
        return false;
    }
}

// The program's bit for an SDL button. 0 stands for a button the program has no use for, and
// translate drops the event then.
unsigned button_bit(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return left_button;
    case SDL_BUTTON_RIGHT:
        return right_button;
    case SDL_BUTTON_MIDDLE:
        return middle_button;
    default:
        return 0;
    }
}

// The palette as ARGB8888 texels.
std::array<Uint32, 16> texel_palette()
{
    std::array<Uint32, 16> t{};
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = 0xFF000000u | static_cast<Uint32>(palette[i].r) << 16 |
               static_cast<Uint32>(palette[i].g) << 8 | static_cast<Uint32>(palette[i].b);
    return t;
}

class sdl_display final : public display {
public:
    sdl_display() = default;
    sdl_display(const sdl_display&) = delete;
    sdl_display& operator=(const sdl_display&) = delete;
    // The window goes before the video subsystem it depends on. The subsystem is left alone if
    // this object never started it.
    ~sdl_display() override
    {
        close();
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool available() override
    {
        // Started on first use. A failed start leaves video_ false, so the next call tries again.
        if (!video_) {
            // Ctrl+C keeps its usual effect on the process instead of
            // becoming a quit event that nobody may be reading.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            video_ = start_video();
        }
        return video_;
    }

    bool open(int width, int height) override
    {
        if (width <= 0 || height <= 0 || !available())
            return false;
        // Opening again replaces the earlier window; a bad size or missing video has already
        // returned above and leaves that window as it was.
        close();
        // Nothing typed or clicked before the window existed belongs to it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        int scale = fitting_scale(width, height);
        title_ = window_title;
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                   SDL_WINDOWPOS_CENTERED_DISPLAY(0), width * scale,
                                   height * scale, SDL_WINDOW_RESIZABLE);
        // Nothing else has been created yet, so there is nothing to close.
        if (!window_)
            return false;
        // At its smallest the window still holds the frame at scale 1.
        SDL_SetWindowMinimumSize(window_, width, height);

        // Set before make_texture because SDL reads this hint when a texture is created; 0 picks
        // nearest-pixel sampling.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // Without usable acceleration the software renderer still shows the same picture.
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        // make_texture needs the renderer, hence the order of the tests. close releases whichever
        // parts were made.
        if (!renderer_ || !make_texture(width, height)) {
            close();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        refresh_ms_ = display_refresh_ms();

        // Index 0 everywhere, so the window has a defined picture before the first present.
        frame_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        draw();
        return true;
    }

    void close() override
    {
        // Released in the reverse order of creation: the texture belongs to the renderer, and the
        // renderer to the window.
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        // The cursor and the event queue are touched only if a window existed, so a repeated close
        // has no effect. Events still queued for the old window are thrown away.
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_ShowCursor(SDL_ENABLE);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        frame_.clear();
    }

    void present(const uint8_t* indices, int width, int height) override
    {
        if (!window_ || !indices || width <= 0 || height <= 0)
            return;
        // A new frame size needs a new texture, while the window keeps its size and the scaling
        // adapts. If the texture cannot be made, the frame is not taken.
        if ((width != width_ || height != height_) && !make_texture(width, height))
            return;
        // Copied, since draw may need the frame again long after the caller has reused its buffer.
        frame_.assign(indices, indices + static_cast<size_t>(width) * static_cast<size_t>(height));
        draw();
    }

    bool next_event(display_event& event, int timeout_ms) override
    {
        if (!window_)
            return no_window_event(event, timeout_ms);
        // Fixed once, so that events the program does not use cannot stretch the wait: with 100 ms
        // asked and such an event after 40, the next round waits 60.
        const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeout_ms, 0));
        for (;;) {
            SDL_Event e;
            int got;
            if (timeout_ms < 0) {
                got = SDL_WaitEvent(&e);
            } else {
                Uint64 now = SDL_GetTicks64();
                // With no time left the queue is still polled until it yields a usable event or
                // runs empty.
                if (timeout_ms == 0 || now >= deadline)
                    got = SDL_PollEvent(&e);
                else
                    got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<Uint64>(deadline - now, 1u << 30)));
            }
            // The time is up, the queue is empty, or SDL's wait failed.
            if (!got)
                return false;
            if (translate(e, event))
                return true;
        }
    }

    uint64_t now_ms() override
    {
        return SDL_GetTicks64();
    }

    void warp_pointer(int x, int y) override
    {
        if (!window_ || !renderer_)
            return;
        // Aim at the middle of the scaled pixel, so that the position SDL
        // reports back is that pixel again.
        int wx = 0;
        int wy = 0;
        SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f,
                                  static_cast<float>(y) + 0.5f, &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
    }

    void set_title(const char* title) override
    {
        // A null title becomes an empty one.
        title_ = title ? title : "";
        if (window_)
            SDL_SetWindowTitle(window_, title_.c_str());
    }

    int refresh_interval_ms() override
    {
        return refresh_ms_;
    }

private:
    // Starts SDL's video on a real desktop. Left to itself SDL would fall back
    // to its offscreen driver and "open" an invisible window where there is
    // no display, so only the X11 or Wayland display named by the environment
    // is tried, unless SDL_VIDEODRIVER asks for a driver explicitly.
    static bool start_video()
    {
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        if (wanted && *wanted)
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const struct {
            const char* driver;
            const char* variable;
        } desktops[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
        // Tried in this order: with both variables set, Wayland gets its turn only if X11 fails to
        // start.
        for (const auto& d : desktops) {
            const char* value = SDL_getenv(d.variable);
            if (!value || !*value)
                continue;
            // SDL picks its driver during initialisation, so the hint has to come first.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                return true;
        }
        return false;
    }

    // The largest whole scale at which the frame fits the usable desktop.
    static int fitting_scale(int width, int height)
    {
        SDL_Rect bounds;
        // The usable area leaves out panels and docks; the whole display is the second choice, and
        // scale 1 the answer when neither is known.
        if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0)
            return 1;
        // For a 640 by 480 frame on a 1920 by 1080 area the quotients are 3 and 2, giving 2. A
        // frame larger than the area gives 0, which is raised to 1.
        return std::max(1, std::min(bounds.w / width, bounds.h / height));
    }

    // Milliseconds per refresh, rounded down: 60 Hz gives 16, 144 Hz gives 6. The result is at
    // least 1, and an unknown rate, which SDL reports as 0, gives the default.
    int display_refresh_ms() const
    {
        SDL_DisplayMode mode;
        int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
            return default_refresh_ms;
        return std::max(1, 1000 / mode.refresh_rate);
    }

    // Replaces the texture and makes the renderer scale to its size. SDL then also reports mouse
    // positions in frame pixels, which is why translate passes them on unconverted.
    bool make_texture(int width, int height)
    {
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_)
            return false;
        // Whole-pixel scaling with black borders keeps the pixels square and sharp.
        SDL_RenderSetLogicalSize(renderer_, width, height);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        // Recorded only on success, so the size describes a texture that exists.
        width_ = width;
        height_ = height;
        return true;
    }

    // Shows the kept frame again.
    void draw()
    {
        if (!renderer_ || !texture_)
            return;
        // The copy below reads exactly width_ times height_ indices, so a frame of another length
        // is not uploaded.
        if (frame_.size() == static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
            void* texels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) == 0) {
                const uint8_t* src = frame_.data();
                for (int y = 0; y < height_; ++y) {
                    // pitch is the length of a row in bytes and may exceed width_ times 4, so each
                    // row's start is computed from it.
                    auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(texels) +
                                                          static_cast<ptrdiff_t>(y) * pitch);
                    for (int x = 0; x < width_; ++x)
                        row[x] = texels_[*src++ & 15];
                }
                SDL_UnlockTexture(texture_);
            }
        }
        // The clear paints the borders that whole-number scaling leaves around the picture.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Without a window nothing can come; a wait without limit would never
    // end, so it reports the window as closed.
    static bool no_window_event(display_event& event, int timeout_ms)
    {
        if (timeout_ms < 0) {
            event = display_event{};
            event.type = event_type::close;
            return true;
        }
        // Sleeping for the time asked keeps a caller that loops until a deadline from spinning.
        if (timeout_ms > 0)
            SDL_Delay(static_cast<Uint32>(timeout_ms));
        return false;
    }

    // The program's event for an SDL event; false for one it does not use
    // (window changes are handled here).
    bool translate(const SDL_Event& e, display_event& out)
    {
        // Cleared first, so fields that a case does not set hold their defaults, even when false
        // is returned.
        out = display_event{};
        switch (e.type) {
        case SDL_QUIT:
            out.type = event_type::close;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                out.type = event_type::close;
                return true;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                draw();
                return false;
            // The window has moved to another display, whose rate may differ.
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                refresh_ms_ = display_refresh_ms();
                return false;
            default:
                return false;
            }
        case SDL_RENDER_DEVICE_RESET:
            // The texture is lost with the device: make it anew.
            if (make_texture(width_, height_))
                draw();
            return false;
        case SDL_RENDER_TARGETS_RESET:
            draw();
            return false;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            // Tested by position and by meaning, so either match counts. Holding the key down
            // gives one screenshot, as repeats are dropped.
            if (k.scancode == SDL_SCANCODE_PRINTSCREEN || k.sym == SDLK_PRINTSCREEN) {
                if (e.key.repeat)
                    return false;
                out.type = event_type::screenshot;
                return true;
            }
            if (is_modifier(k.scancode))
                return false;
            out.type = event_type::key;
            // The layout's key code is preferred; a key the layout has no code for is told apart
            // by its position.
            out.key = k.sym != SDLK_UNKNOWN ? k.sym : SDL_SCANCODE_TO_KEYCODE(k.scancode);
            return true;
        }
        case SDL_MOUSEMOTION:
            out.type = event_type::motion;
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.button = button_bit(e.button.button);
            if (out.button == 0)
                return false;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? event_type::button_down : event_type::button_up;
            out.x = e.button.x;
            out.y = e.button.y;
            return true;
        default:
            return false;
        }
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int refresh_ms_ = default_refresh_ms;
    std::string title_ = window_title;
    std::vector<uint8_t> frame_;  // the last frame shown, for redrawing
    // Built once with the object, so draw needs only a lookup for each pixel.
    const std::array<Uint32, 16> texels_ = texel_palette();
};

}  // namespace

display& sdl_window_display()
{
    // Built at the first call and destroyed at normal exit, which closes the window and shuts down
    // video.
    static sdl_display window;
    return window;
}

}  // namespace platform
