// Presenting the framebuffer: the changed rectangles, with the mouse cursor
// composed in, handed to the display at the pace the picture needs.
#pragma once

#include <cstdint>

namespace platform {

// Time between two display refreshes, at least 1 ms.
int refresh_interval_ms();

// Milliseconds until a wanted frame is due (0: now), -1 when none is wanted.
// New picture pixels, the first frame and a lost window image are shown at
// once; text and cursor changes at most once per refresh.
long long frame_due_in();
// Brings the shown frame up to date in the changed rectangles only and hands
// those to the display.
void present_changes();
void present_if_due();

// The picture with the overlay (if any) composed in, without the
// mouse cursor: screen_width x screen_height() colour indices.
void compose_picture(uint8_t* out);

// The window's image was lost: the next frame is shown whole.
void want_whole_frame();
// Graphics mode began: nothing was shown yet.
void reset_presenter();

}  // namespace platform
