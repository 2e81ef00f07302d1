#include "platform/console.h"

#include <unistd.h>

#include <cstdio>

#include "platform/events.h"
#include "host/terminal.h"

int getch()
{
    if (platform::graphics_input()) {
        ++platform::program_activity;
        while (!platform::key_pending())
            platform::pump_events(-1);
        return platform::take_key();
    }

    std::fflush(stdout);
    int fd = host::open_terminal();
    if (fd < 0)
        return 0;  // no keyboard to wait for
    int key = 0;
    if (host::enter_raw_mode(fd)) {
        key = host::read_terminal_key(fd, -1);
        host::leave_raw_mode();
    }
    close(fd);
    return key < 0 ? 0 : key;
}

int kbhit()
{
    if (platform::graphics_input()) {
        // A loop of kbhit calls sleeps until something arrives.
        static unsigned long long seen = ~0ull;
        if (!platform::key_pending())
            platform::pump_for_poll(seen);
        return platform::key_pending() ? 1 : 0;
    }

    int fd = host::open_terminal();
    if (fd < 0)
        return 0;
    // Typed bytes become visible only outside canonical mode; they stay queued.
    bool pending = false;
    if (host::enter_raw_mode(fd)) {
        pending = host::terminal_readable(fd, 0);
        host::leave_raw_mode();
    }
    close(fd);
    return pending ? 1 : 0;
}

namespace platform {

void use_terminal(bool on)
{
    host::set_terminal_enabled(on);
}

}  // namespace platform
