/*
 * Composes the current picture into a static buffer sized for the tallest screen and passes it to
 * host::save_picture, whose result it returns.
 */
#include "platform/screenshot.h"

#include "host/picture_file.h"
#include "platform/framebuffer.h"
#include "platform/presenter.h"

namespace platform {

namespace {

uint8_t picture[screen_width * max_screen_height];

}  // namespace

int save_screenshot(char* name_out, size_t name_size, const char* also_free)
{
    compose_picture(picture);
    return host::save_picture(picture, screen_width, screen_height(), name_out, name_size, also_free);
}

}  // namespace platform
