/*
 * Sends titles to the current display and keeps a copy of the lasting one, so that it can return
 * after a passing title.
 */
#include "platform/window_title.h"

#include <cstdio>

#include "host/display.h"

namespace platform {

namespace {

char guidance[160] = "ZANTIRO";

}  // namespace

void set_window_title(const char* title)
{
    // Cut to 159 characters if longer.
    std::snprintf(guidance, sizeof guidance, "%s", title);
    host::current_display().set_title(guidance);
}

void show_passing_title(const char* title)
{
    host::current_display().set_title(title);
}

void restore_window_title()
{
    host::current_display().set_title(guidance);
}

}  // namespace platform
