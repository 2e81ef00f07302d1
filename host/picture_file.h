// Pictures of colour indices saved as PNG files of the standard palette.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Writes width x height colour indices as a PNG to a new file of that name,
// written whole before it is named (host/whole_file.h); false when the name
// is taken (also by a link) or the file cannot be written.
bool write_png(const char* path, const uint8_t* indices, int width, int height);

// Saves width x height colour indices as zantiro-NNN.png in the current
// directory (zantiro-1000.png after 999, and so on), the first free number,
// written whole before it is named: no file is overwritten, no link followed,
// and nothing is left under the name unless complete. Returns 0 and the name
// in name_out, or the errno value of the failure. With also_free (an
// extension such as ".gif"), zantiro-NNN with that extension must be free
// as well, for a file saved beside the picture. Nothing is allocated.
int save_picture(const uint8_t* indices, int width, int height, char* name_out,
                 size_t name_size, const char* also_free = nullptr);

// The first zantiro-NNN name (NNN as save_picture numbers) where neither
// the picture (.png) nor an animation (.gif) of that number exists, with
// the extension given: 0 and the name in name_out, or the errno value.
int free_picture_name(const char* extension, char* name_out, size_t name_size);

}  // namespace host
