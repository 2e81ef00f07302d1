#include "platform/screenshot.h"

#include "host/picture_file.h"
#include "platform/framebuffer.h"

namespace platform {

int save_screenshot(char* name_out, size_t name_size, const char* also_free)
{
    return host::save_picture(framebuffer_pixels(), screen_width, screen_height(), name_out,
                              name_size, also_free);
}

}  // namespace platform
