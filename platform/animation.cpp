#include "platform/animation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>

#include "host/offscreen/gif_file.h"
#include "host/picture_file.h"
#include "platform/framebuffer.h"
#include "platform/events.h"
#include "platform/presenter.h"

namespace platform {

namespace {

// The frame whose time on screen is not known yet.
uint8_t pending[screen_width * max_screen_height];
bool has_pending = false;
bool recorded = false;

constexpr int final_hold_cs = 300;

// The window's recording: on from its first frame to its save or the next
// pass; the clock when the pending frame came.
bool shown_recording = false;
bool shown_part_open = false;
// The clock at the first frame, and the hundredths of a second given to
// the frames before the pending one: delays counted from the start do not
// add up the rounding of each.
unsigned long long shown_start = 0;
unsigned long long shown_given_cs = 0;

// The pending frame's delay, up to the clock now.
int pending_delay_cs(unsigned long long now)
{
    const unsigned long long until_now = (now - shown_start) / 10;
    const unsigned long long cs = std::min<unsigned long long>(until_now - shown_given_cs, 65535);
    shown_given_cs += cs;
    return static_cast<int>(cs);
}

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

int save_recorded_animation(const char* picture_name, int err)
{
    if (!animation_recorded())
        return 0;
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
    return err;
}

void forget_recorded_animation()
{
    host::drop_animation();
    has_pending = false;
    recorded = false;
    shown_recording = false;
    shown_part_open = false;
}

void record_shown_frame(bool start, unsigned long long now)
{
    if (start) {
        forget_recorded_animation();
        shown_recording = shown_part_open = host::begin_animation(screen_width, screen_height());
        if (shown_recording)
            record_frame(0);
        shown_start = now;
        shown_given_cs = 0;
        return;
    }
    if (shown_part_open)
        record_frame(pending_delay_cs(now));
}

void end_shown_recording()
{
    if (!shown_part_open)
        return;
    shown_part_open = false;
    end_recorded_part(pending_delay_cs(now_ms()));
}

int save_shown_animation(char* name_out, size_t name_size)
{
    if (!shown_recording || !host::animation_begun())
        return ENOENT;
    end_shown_recording();
    shown_recording = false;
    int err = host::free_picture_name(".gif", name_out, name_size);
    if (err == 0) {
        compose_picture(pending);
        host::add_animation_frame(pending, final_hold_cs);
        err = host::save_animation(name_out);
    } else {
        host::drop_animation();
    }
    recorded = false;
    return err;
}

}  // namespace platform
