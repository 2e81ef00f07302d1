/*
 * Reports a percentage on one of two outlets, the terminal line or the window title. The first
 * show_progress call picks the outlet, and it stays fixed until end_progress undoes what was
 * shown, so the next run of work chooses afresh.
 */
#include "platform/progress.h"

#include <unistd.h>

#include <cstdio>

#include "platform/framebuffer.h"
#include "platform/window_title.h"

namespace platform {

namespace {

bool shown = false;
bool on_terminal = false;
// Width of the longest line written, to clear it.
int line_width = 0;

}  // namespace

void show_progress(int percent)
{
    if (!shown) {
        shown = true;
        on_terminal = graphics_offscreen() && isatty(STDERR_FILENO) != 0;
        line_width = 0;
    }
    char text[48];
    if (on_terminal) {
        const int n = std::snprintf(text, sizeof text, "\rzantiro: tracando %d %%", percent);
        if (n - 1 > line_width)
            line_width = n - 1;
        std::fputs(text, stderr);
        std::fflush(stderr);
        return;
    }
    std::snprintf(text, sizeof text, "ZANTIRO - tracando %d %%", percent);
    show_passing_title(text);
}

void end_progress()
{
    if (!shown)
        return;
    shown = false;
    if (on_terminal)
        std::fprintf(stderr, "\r%*s\r", line_width, "");
    else
        restore_window_title();
}

}  // namespace platform
