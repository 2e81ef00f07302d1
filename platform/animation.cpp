#include "platform/animation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/offscreen/gif_file.h"
#include "platform/framebuffer.h"
#include "platform/presenter.h"

namespace platform {

namespace {

// The frame whose time on screen is not known yet.
uint8_t pending[screen_width * max_screen_height];
bool has_pending = false;
bool recorded = false;

constexpr int final_hold_cs = 300;

}  // namespace

void record_frame(int previous_delay_cs)
{
    if (!host::animation_begun() && !host::begin_animation(screen_width, screen_height()))
        return;
    recorded = true;
    if (has_pending)
        host::add_animation_frame(pending, previous_delay_cs);
    compose_picture(pending);
    has_pending = true;
}

void end_recorded_part(int delay_cs)
{
    if (has_pending && host::animation_begun())
        host::add_animation_frame(pending, delay_cs);
    has_pending = false;
}

bool animation_recorded()
{
    return recorded && host::animation_begun();
}

void save_recorded_animation(const char* picture_name, int err)
{
    if (!animation_recorded())
        return;
    end_recorded_part(10);
    char name[64] = "";
    const size_t length = picture_name ? std::strlen(picture_name) : 0;
    if (err == 0 && length > 4 && length < sizeof name &&
        std::strcmp(picture_name + length - 4, ".png") == 0) {
        std::memcpy(name, picture_name, length - 4);
        std::memcpy(name + length - 4, ".gif", 5);
        compose_picture(pending);
        host::add_animation_frame(pending, final_hold_cs);
        err = host::save_animation(name);
    } else {
        host::drop_animation();
        if (err == 0)
            err = EINVAL;
    }
    recorded = false;
    if (err == 0)
        std::fprintf(stderr, "zantiro: animacao gravada em %s\n", name);
    else
        std::fprintf(stderr, "zantiro: animacao nao gravada: %s\n", std::strerror(err));
    std::fflush(stderr);
}

void forget_recorded_animation()
{
    host::drop_animation();
    has_pending = false;
    recorded = false;
}

}  // namespace platform
