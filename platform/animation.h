// Off-screen, the construction shown while a pass is traced is kept as an
// animation, saved beside the picture when graphics mode ends.
#pragma once

namespace platform {

// The picture as it would be shown now (the construction composed in)
// becomes the next frame; the frame before it is shown for
// previous_delay_cs hundredths of a second.
void record_frame(int previous_delay_cs);
// The last recorded frame is shown for delay_cs; nothing more until the
// next record_frame.
void end_recorded_part(int delay_cs);
// Frames were recorded since graphics mode began.
bool animation_recorded();
// At the end of graphics mode: the final picture as shown, held 3 seconds, ends the
// animation, saved under picture_name with .gif for .png; standard error
// names the file. Without a picture name (it was not saved) the animation
// is dropped with the reason err.
void save_recorded_animation(const char* picture_name, int err);
// Graphics mode begins: nothing recorded.
void forget_recorded_animation();

}  // namespace platform
