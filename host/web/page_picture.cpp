// Pictures of the web page: Print Screen offers a PNG download; the page has
// no files of its own to write pictures to.
#include <cerrno>
#include <cstdio>

#include "host/picture_file.h"
#include "host/web/page_bridge.h"

namespace host {

bool write_png(const char*, const uint8_t*, int, int)
{
    return false;
}

// The page numbers its downloads itself: a name beside the picture is free.
int save_picture(const uint8_t* indices, int width, int height, char* name_out, size_t name_size,
                 const char*)
{
    if (width <= 0 || height <= 0 || name_size == 0)
        return EINVAL;
    zantiro_page_picture(indices, width, height, name_out, static_cast<int>(name_size));
    return 0;
}

// The animation's download takes the next number of the pictures'.
int free_picture_name(const char* extension, char* name_out, size_t name_size)
{
    if (name_size == 0)
        return EINVAL;
    zantiro_page_name(extension, name_out, static_cast<int>(name_size));
    return 0;
}

}  // namespace host
