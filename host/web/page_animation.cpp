// Animations are recorded only by an off-screen run, which the page never
// makes (its canvas is always there): none can begin.
#include "host/offscreen/gif_file.h"

namespace host {

bool begin_animation(int, int)
{
    return false;
}

bool animation_begun()
{
    return false;
}

bool add_animation_frame(const uint8_t*, int)
{
    return false;
}

int save_animation(const char*)
{
    return 0;
}

void drop_animation() {}

}  // namespace host
