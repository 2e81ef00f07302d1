// The window's title, which guides the user through the phases of a run.
#pragma once

namespace platform {

// Shows this title (a window opened later shows it too) and keeps it as
// the guidance that a passing title (progress) gives way to again.
void set_window_title(const char* title);

// Shows this title for a while without keeping it.
void show_passing_title(const char* title);

// Shows the kept guidance again.
void restore_window_title();

}  // namespace platform
