// How far a long piece of work is: in the window's title, and off-screen on
// standard error when that is a terminal.
#pragma once

namespace platform {

// Shows "ZANTIRO - tracando 37 %" in the title, or, off-screen with a
// terminal on standard error, "zantiro: tracando 37 %" on one line that
// each call rewrites.
void show_progress(int percent);

// After show_progress: the title's guidance comes back and the line on
// standard error is cleared. Does nothing when no progress was shown.
void end_progress();

}  // namespace platform
