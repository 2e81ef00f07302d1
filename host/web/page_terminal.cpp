// The terminal of the web page: the text screen. Its raw mode hands each key
// over as typed, without echo; otherwise it edits a line that standard input
// receives at Enter (library.js).
#include <emscripten.h>
#include <fcntl.h>

#include "host/terminal.h"
#include "host/web/page_bridge.h"

namespace host {

namespace {

// Whether a key typed in raw mode is waiting, waiting up to timeout_ms for
// one (-1: no limit).
bool key_within(int timeout_ms)
{
    const double deadline = emscripten_get_now() + (timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        if (zantiro_page_terminal_pending())
            return true;
        if (timeout_ms == 0)
            return false;
        int wait = -1;
        if (timeout_ms > 0) {
            const double left = deadline - emscripten_get_now();
            if (left <= 0)
                return false;
            wait = static_cast<int>(left + 0.999);
        }
        zantiro_page_wait(wait);
    }
}

}  // namespace

int open_terminal()
{
    // Its own descriptor, as the caller closes it; reads go to the page.
    return terminal_enabled() ? open("/dev/null", O_RDONLY) : -1;
}

bool enter_raw_mode(int)
{
    zantiro_page_raw_mode(1);
    return true;
}

void leave_raw_mode()
{
    zantiro_page_raw_mode(0);
}

bool terminal_readable(int, int timeout_ms)
{
    return key_within(timeout_ms);
}

// The page keeps each key's bytes (UTF-8, an escape sequence) together: the
// key is its first byte, the others go with it.
int read_terminal_key(int, int timeout_ms)
{
    return key_within(timeout_ms) ? zantiro_page_terminal_key() : -1;
}

}  // namespace host
