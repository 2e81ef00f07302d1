// An animation of colour-index frames encoded as a GIF of the standard
// palette as the frames come, and saved at the end.
#pragma once

#include <cstdint>

namespace host {

// Starts a new animation of width x height frames (any unsaved one is
// dropped). False when the encoder cannot start.
bool begin_animation(int width, int height);
// An animation was begun and not yet saved or dropped.
bool animation_begun();
// Adds a frame, shown for delay_cs hundredths of a second.
bool add_animation_frame(const uint8_t* indices, int delay_cs);
// Writes the animation to a new file of that name (never overwriting one,
// never following a link) and ends it: 0, or the errno value of the failure.
int save_animation(const char* path);
void drop_animation();

}  // namespace host
