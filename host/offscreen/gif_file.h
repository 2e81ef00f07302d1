// Animations of colour-index frames saved as GIF files of the standard
// palette: each written whole (see host/whole_file.h) under a name never
// taken before, nothing allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Starts a new animation of width x height frames (any unsaved one is
// dropped), its bytes going to a file of no name as the frames come. False
// when the size is not one a GIF can hold; a file that cannot be made is
// named by save_animation.
bool begin_animation(int width, int height);
// An animation was begun and not yet saved or dropped.
bool animation_begun();
// Adds a frame, shown for delay_cs hundredths of a second.
bool add_animation_frame(const uint8_t* indices, int delay_cs);
// Ends the animation and gives it that name (never replacing a file or a
// link there): 0, or the errno value of the first failure, while writing
// (a full disk, a file size limit) or naming. Nothing is left on failure.
int save_animation(const char* path);
void drop_animation();

// The frames of an animation begun and ended here, all in memory: frames[i]
// shown for delays_cs[i]. Saved whole under the first free zantiro-NNN.gif:
// 0 and the name in name_out, or the errno value of the failure. Not while
// another animation is begun.
int save_animation_frames(const uint8_t* const* frames, const int* delays_cs, int count,
                          int width, int height, char* name_out, size_t name_size);

}  // namespace host
