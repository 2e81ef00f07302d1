// Off-screen, the construction shown while a pass is traced is kept as an
// animation, saved beside the picture when graphics mode ends.
#pragma once

#include <cstddef>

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
// is dropped with the reason err. 0, or the errno value of the failure.
int save_recorded_animation(const char* picture_name, int err);
// Graphics mode begins: nothing recorded.
void forget_recorded_animation();

// In a window, the construction pass as it is shown, at the pace it is
// shown: the picture as shown now becomes the next frame, the one before it
// held for the time since it was recorded. now: the clock the caller chose
// the frame by (frames it keeps 100 ms apart are held 10 hundredths at
// least, however long showing took). start: a new animation begins with it
// (a new pass), dropping the last one.
void record_shown_frame(bool start, unsigned long long now);
// The shown part ended: the last frame holds for the time since it came.
void end_shown_recording();
// Saves the recorded pass (the final picture as shown now, held 3 s, ends
// it) as the first free zantiro-NNN.gif: 0 and the name, ENOENT when no pass
// was recorded, or the errno value of the failure. The recording ends.
int save_shown_animation(char* name_out, size_t name_size);

}  // namespace platform
