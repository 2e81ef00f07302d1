// An animation of colour-index frames encoded as a GIF of the standard
// palette (GIF89a, playing on and on), each frame as it comes, its bytes
// handed to a sink a buffer at a time. The encoder's tables are fixed and
// its own: nothing is allocated, and one animation is encoded at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

struct gif_sink {
    void (*write)(void* context, const uint8_t* bytes, size_t n);
    void* context;
};

// Starts an animation of width x height frames (1 to 65535 each way).
void gif_begin(gif_sink sink, int width, int height);
// Adds a frame that replaces the whole picture, shown for delay_cs
// hundredths of a second; the indices are masked to the 16 colours.
void gif_frame(const uint8_t* indices, int delay_cs);
// Ends the animation; every byte has then reached the sink.
void gif_end();

}  // namespace host
