// The picture on the screen saved to a file.
#pragma once

#include <cstddef>

namespace platform {

// Saves the picture as shown, with the overlay if one is on (never the
// mouse cursor), under the first free
// zantiro-NNN.png. Returns 0 and the name in name_out, or the errno value of
// the failure.
// also_free: as for host::save_picture.
int save_screenshot(char* name_out, size_t name_size, const char* also_free = nullptr);

}  // namespace platform
