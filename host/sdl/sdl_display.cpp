#include "host/sdl/sdl_display.h"

#include <SDL.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <iterator>
#include <vector>

#include "base/palette.h"
#include "host/window_pixels.h"
#include "host/sdl/window_frame.h"
#include "host/sdl/x11_connection.h"

namespace host {

namespace {

constexpr int default_refresh_ms = 16;  // 60 Hz
// The frame size until the first frame is presented, and the most rectangles
// a present shows separately (more are shown too, as one whole frame).
constexpr int first_frame_width = 640;
constexpr int first_frame_height = 480;
constexpr int max_shown_rects = 8;
// How long a new window waits for its window manager to tell its frame: an
// answer to a request before mapping comes at once from any live window
// manager, so its limit only bounds a broken one; without the request the
// extents come some time after mapping.
constexpr int frame_request_wait_ms = 2000;
constexpr int frame_mapped_wait_ms = 300;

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

// Print Screen, and F12 and Ctrl+S for desktops that take Print Screen
// for themselves: they save the picture and are not keys of the program.
bool is_screenshot_key(const SDL_Keysym& k)
{
    if (k.scancode == SDL_SCANCODE_PRINTSCREEN || k.sym == SDLK_PRINTSCREEN)
        return true;
    if (k.scancode == SDL_SCANCODE_F12 || k.sym == SDLK_F12)
        return true;
    return k.sym == SDLK_s && (k.mod & KMOD_CTRL) != 0;
}

// Ctrl+G saves the last construction pass as an animation.
bool is_animation_key(const SDL_Keysym& k)
{
    return k.sym == SDLK_g && (k.mod & KMOD_CTRL) != 0;
}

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

class sdl_display final : public display {
public:
    sdl_display() = default;
    sdl_display(const sdl_display&) = delete;
    sdl_display& operator=(const sdl_display&) = delete;

    void shutdown()
    {
        close();
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        SDL_Quit();
    }

    bool available() override
    {
        if (!video_ && video_could_start()) {
            // Ctrl+C keeps its usual effect on the process instead of
            // becoming a quit event that nobody may be reading.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // The window's own surface, written by the program: no GL
            // context and no renderer for a 16-colour picture.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            video_ = start_video();
        }
        return video_;
    }

    bool open(int width, int height) override
    {
        if (width <= 0 || height <= 0 || !available())
            return false;
        close();
        mapped_format_ = SDL_PIXELFORMAT_UNKNOWN;  // the palette is mapped anew
        // Nothing typed or clicked before the window existed belongs to it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        // The largest whole scale that fits the usable desktop; once the
        // window manager tells the size of its frame, the frame must fit too.
        const int scale = fitting_scale(width, height, 0, 0);
        window_ = SDL_CreateWindow(title_, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                   SDL_WINDOWPOS_CENTERED_DISPLAY(0), width * scale,
                                   height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!window_)
            return false;
        SDL_SetWindowMinimumSize(window_, width, height);
        set_icon();
        frame_size frame;
        if (scale > 1 &&
            window_frame(window_, frame_request_wait_ms, frame_mapped_wait_ms, &frame)) {
            const int framed =
                fitting_scale(width, height, frame.left + frame.right, frame.top + frame.bottom);
            if (framed < scale) {
                SDL_SetWindowSize(window_, width * framed, height * framed);
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                      SDL_WINDOWPOS_CENTERED_DISPLAY(0));
            }
        }
        SDL_ShowWindow(window_);
        if (!SDL_GetWindowSurface(window_)) {
            close();
            return false;
        }
        width_ = width;
        height_ = height;
        connection_fd_ = x11_connection_fd(window_);
        x11_title_ = x11_prepare_title(window_);
        if (x11_title_)
            x11_set_title(title_);
        fill_event_queue_store();
        x11_warm_up_buttons(window_);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        SDL_ShowCursor(SDL_DISABLE);
        refresh_ms_ = display_refresh_ms();
        return true;
    }

    void close() override
    {
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_ShowCursor(SDL_ENABLE);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        window_ = nullptr;
        connection_fd_ = -1;
        x11_title_ = false;
    }

    void present(const uint8_t* indices, int width, int height, const screen_rect* rects,
                 int count) override
    {
        if (!window_ || !indices || width <= 0 || height <= 0 || count <= 0)
            return;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface)
            return;
        width_ = width;
        height_ = height;
        const window_layout layout = fit_frame(width, height, surface->w, surface->h);
        map_palette(surface->format);

        bool whole = false;
        for (int i = 0; i < count && !whole; ++i)
            whole = rects[i].left <= 0 && rects[i].top <= 0 && rects[i].right >= width - 1 &&
                    rects[i].bottom >= height - 1;
        if (whole)
            SDL_FillRect(surface, nullptr, values_[0]);  // the borders

        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return;
        const pixel_rows rows{surface->pixels, surface->pitch, surface->format->BytesPerPixel,
                              surface->w, surface->h};
        SDL_Rect shown[max_shown_rects];
        int n = 0;
        for (int i = 0; i < count && n < static_cast<int>(std::size(shown)); ++i) {
            screen_rect w = convert_rect(indices, width, height, rects[i], values_, layout, rows);
            if (w.right >= w.left && w.bottom >= w.top)
                shown[n++] = SDL_Rect{w.left, w.top, w.right - w.left + 1, w.bottom - w.top + 1};
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        if (whole)
            SDL_UpdateWindowSurface(window_);
        else if (n > 0)
            SDL_UpdateWindowSurfaceRects(window_, shown, n);
    }

    bool next_event(display_event& event, int timeout_ms, int also_fd) override
    {
        if (!window_)
            return no_window_event(event, timeout_ms, also_fd);
        const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeout_ms, 0));
        for (;;) {
            // Everything already read from the connection comes first: a
            // wait on the descriptor would not see it.
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (translate(e, event))
                    return true;
            int wait = -1;
            if (timeout_ms >= 0) {
                Uint64 now = SDL_GetTicks64();
                if (timeout_ms == 0 || now >= deadline)
                    return false;
                wait = static_cast<int>(std::min<Uint64>(deadline - now, 1u << 30));
            }
            if (connection_fd_ >= 0) {
                struct pollfd p[2] = {{connection_fd_, POLLIN, 0}, {also_fd, POLLIN, 0}};
                int got = poll(p, also_fd >= 0 ? 2 : 1, wait);
                if (got > 0 && also_fd >= 0 && p[1].revents != 0)
                    return false;  // the terminal has something
            } else {
                // No descriptor to wait on (not X11): SDL waits, in short
                // slices while a terminal must be looked at too.
                if (also_fd >= 0)
                    wait = wait < 0 ? 10 : std::min(wait, 10);
                if (SDL_WaitEventTimeout(&e, wait < 0 ? -1 : std::max(wait, 1)) && translate(e, event))
                    return true;
                struct pollfd p = {also_fd, POLLIN, 0};
                if (also_fd >= 0 && poll(&p, 1, 0) > 0)
                    return false;
            }
        }
    }

    uint64_t now_ms() override
    {
        return SDL_GetTicks64();
    }

    void warp_pointer(int x, int y) override
    {
        if (!window_)
            return;
        // Aim at the middle of the scaled pixel, so that the position SDL
        // reports back is that pixel again.
        const window_layout l = layout();
        SDL_WarpMouseInWindow(window_, window_coordinate(x, l.x, l.scale),
                              window_coordinate(y, l.y, l.scale));
    }

    void set_title(const char* title) override
    {
        std::snprintf(title_, sizeof title_, "%s", title ? title : "");
        if (window_ && x11_title_)
            x11_set_title(title_);
        else if (window_)
            SDL_SetWindowTitle(window_, title_);
    }

    int refresh_interval_ms() override
    {
        return refresh_ms_;
    }

private:
    // SDL's event queue takes a new entry from the heap whenever the entries
    // it has kept are all in use: this many are made and kept now, more than
    // the queue ever holds between two reads.
    static void fill_event_queue_store()
    {
        constexpr int kept_entries = 512;
        SDL_Event e = {};
        e.type = SDL_USEREVENT;
        for (int i = 0; i < kept_entries; ++i)
            SDL_PushEvent(&e);
        SDL_FlushEvent(SDL_USEREVENT);
    }

    // Starts SDL's video on a real desktop. Left to itself SDL would fall back
    // to its offscreen driver and "open" an invisible window where there is
    // no display, so only the X11 or Wayland display named by the environment
    // is tried, unless SDL_VIDEODRIVER asks for a driver explicitly. A driver
    // that shows nothing (dummy, offscreen) counts as no window system.
    static bool start_video()
    {
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        if (wanted && *wanted) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return false;
        } else if (!start_desktop_video()) {
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || SDL_strcasecmp(driver, "dummy") == 0 ||
            SDL_strcasecmp(driver, "offscreen") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (SDL_strcasecmp(driver, "x11") == 0)
            watch_x11_connection();
        return true;
    }

    // A driver asked for, or a desktop named by the environment: without
    // either SDL is left untouched (its hints would allocate for nothing).
    static bool video_could_start()
    {
        const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
        const char* display = SDL_getenv("DISPLAY");
        return (wanted && *wanted) || (display && *display) || wayland_socket_exists();
    }

    static bool start_desktop_video()
    {
        if (SDL_getenv("DISPLAY") && *SDL_getenv("DISPLAY")) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                return true;
        }
        if (wayland_socket_exists()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                return true;
        }
        return false;
    }

    // The Wayland compositor's socket as the client library finds it:
    // WAYLAND_DISPLAY itself when it is a path, otherwise that name in
    // XDG_RUNTIME_DIR. Looked at first, so that a name leading nowhere is
    // passed over quietly instead of the library printing its complaint.
    static bool wayland_socket_exists()
    {
        const char* name = SDL_getenv("WAYLAND_DISPLAY");
        if (!name || !*name)
            return false;
        char path[PATH_MAX];
        int length = 0;
        if (name[0] == '/') {
            length = std::snprintf(path, sizeof path, "%s", name);
        } else {
            const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
            if (!runtime || runtime[0] != '/')
                return false;
            length = std::snprintf(path, sizeof path, "%s/%s", runtime, name);
        }
        if (length < 0 || static_cast<size_t>(length) >= sizeof path)
            return false;  // no such path can name a socket
        struct stat st;
        return stat(path, &st) == 0 && S_ISSOCK(st.st_mode);
    }

    // The largest whole scale at which the frame, with decorations of
    // these widths and heights around it, fits the usable desktop (the
    // screen without the panels).
    static int fitting_scale(int width, int height, int decoration_w, int decoration_h)
    {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0)
            return 1;
        return std::max(1, std::min((bounds.w - decoration_w) / width,
                                    (bounds.h - decoration_h) / height));
    }

    // The program's icon, when one was given, in the palette's colours.
    void set_icon()
    {
        const window_icon icon = program_icon();
        if (!icon.indices || icon.side <= 0)
            return;
        std::vector<Uint32> argb(static_cast<size_t>(icon.side) * icon.side);
        for (size_t i = 0; i < argb.size(); ++i) {
            const auto& c = palette[icon.indices[i] & 15];
            argb[i] = 0xFF000000u | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
        }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            argb.data(), icon.side, icon.side, 32, icon.side * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface)
            return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    int display_refresh_ms() const
    {
        SDL_DisplayMode mode;
        int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
            return default_refresh_ms;
        return std::max(1, 1000 / mode.refresh_rate);
    }

    // Where the frame lies in the window as it is now.
    window_layout layout() const
    {
        int w = width_;
        int h = height_;
        if (window_)
            SDL_GetWindowSize(window_, &w, &h);
        return fit_frame(width_, height_, w, h);
    }

    // The palette in the window surface's pixel format.
    void map_palette(const SDL_PixelFormat* format)
    {
        if (format->format == mapped_format_)
            return;
        for (size_t i = 0; i < std::size(values_); ++i)
            values_[i] = SDL_MapRGB(format, palette[i].r, palette[i].g, palette[i].b);
        mapped_format_ = format->format;
    }

    // Without a window nothing can come: a wait without limit ends at once
    // as a close, unless a terminal can still bring keys.
    static bool no_window_event(display_event& event, int timeout_ms, int also_fd)
    {
        if (timeout_ms < 0 && also_fd < 0) {
            event = display_event{};
            event.type = event_type::close;
            return true;
        }
        if (timeout_ms != 0) {
            struct pollfd p = {also_fd, POLLIN, 0};
            poll(also_fd >= 0 ? &p : nullptr, also_fd >= 0 ? 1 : 0, timeout_ms);
        }
        return false;
    }

    // The program's event for an SDL event; false for one it does not use.
    bool translate(const SDL_Event& e, display_event& out)
    {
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
                out.type = event_type::expose;
                return true;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                refresh_ms_ = display_refresh_ms();
                return false;
            default:
                return false;
            }
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            if (is_screenshot_key(k)) {
                if (e.key.repeat)
                    return false;
                out.type = event_type::screenshot;
                return true;
            }
            if (is_animation_key(k)) {
                if (e.key.repeat)
                    return false;
                out.type = event_type::animation;
                return true;
            }
            if (is_modifier(k.scancode))
                return false;
            out.type = event_type::key;
            out.key = k.sym != SDLK_UNKNOWN ? k.sym : SDL_SCANCODE_TO_KEYCODE(k.scancode);
            return true;
        }
        case SDL_MOUSEMOTION: {
            const window_layout l = layout();
            out.type = event_type::motion;
            out.x = frame_coordinate(e.motion.x, l.x, l.scale);
            out.y = frame_coordinate(e.motion.y, l.y, l.scale);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            out.button = button_bit(e.button.button);
            if (out.button == 0)
                return false;
            const window_layout l = layout();
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? event_type::button_down : event_type::button_up;
            out.x = frame_coordinate(e.button.x, l.x, l.scale);
            out.y = frame_coordinate(e.button.y, l.y, l.scale);
            return true;
        }
        default:
            return false;
        }
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    bool x11_title_ = false;  // the title is set through x11_set_title
    int connection_fd_ = -1;
    int width_ = first_frame_width;
    int height_ = first_frame_height;
    int refresh_ms_ = default_refresh_ms;
    // The title until the program sets one. Longer titles are cut; the
    // program's own are far shorter.
    char title_[256] = "ZANTIRO";
    Uint32 values_[16] = {};
    Uint32 mapped_format_ = SDL_PIXELFORMAT_UNKNOWN;
};

sdl_display* the_window = nullptr;

}  // namespace

display& sdl_window_display()
{
    // Made once and never destroyed: ending SDL from a destructor at exit
    // could talk to a display server that has gone.
    // In storage of its own: making it allocates nothing.
    alignas(sdl_display) static unsigned char storage[sizeof(sdl_display)];
    if (!the_window)
        the_window = new (storage) sdl_display;
    return *the_window;
}

void shutdown_sdl_window_display()
{
    if (the_window)
        the_window->shutdown();
}

}  // namespace host
