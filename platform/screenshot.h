// Saving the framebuffer as a PNG file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Writes width x height colour indices as a PNG to a new file of that name;
// false when the file exists or cannot be written.
bool write_png(const char* path, const uint8_t* indices, int width, int height);

// Saves the framebuffer (never the mouse cursor) as zantiro-NNN.png in the
// current directory, the first free number, created exclusively. Returns 0
// and the name in name_out, or the errno value of the failure.
int save_screenshot(char* name_out, size_t name_size);

}  // namespace platform
