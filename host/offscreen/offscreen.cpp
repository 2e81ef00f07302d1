#include "host/offscreen/offscreen.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace host {

namespace {

uint64_t monotonic_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

class offscreen final : public display {
public:
    bool available() override { return true; }
    bool open(int width, int height) override { return width > 0 && height > 0; }
    void close() override {}
    void present(const uint8_t*, int, int, const screen_rect*, int) override {}

    bool next_event(display_event& event, int timeout_ms, int also_fd) override
    {
        if (timeout_ms == 0)
            return false;
        // No picture can be looked at, so a wait for a key (without limit)
        // ends at once, as if the window had been closed.
        if (timeout_ms < 0) {
            event = display_event{};
            event.type = event_type::close;
            return true;
        }
        // Sleeps on the terminal (or on nothing) until the time is up.
        const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(timeout_ms);
        for (;;) {
            const uint64_t now = monotonic_ms();
            if (now >= deadline)
                return false;
            struct pollfd p = {also_fd, POLLIN, 0};
            int n = poll(also_fd >= 0 ? &p : nullptr, also_fd >= 0 ? 1 : 0,
                         static_cast<int>(deadline - now));
            if (n > 0)
                return false;  // the terminal has something
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    uint64_t now_ms() override { return monotonic_ms(); }
    void warp_pointer(int, int) override {}
    void set_title(const char*) override {}
    int refresh_interval_ms() override { return 16; }
};

}  // namespace

display& offscreen_display()
{
    static offscreen framebuffer_only;  // trivially destroyed: nothing to end at exit
    return framebuffer_only;
}

}  // namespace host
