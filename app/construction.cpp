#include "app/construction.h"

#include <algorithm>
#include <cstdio>

#include "geometry/construction.h"
#include "overlay/scene.h"
#include "geometry/tracing.h"
#include "platform/animation.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/presenter.h"

namespace {

constexpr double paced_end = 180.0;
// Off-screen the animation is recorded at 10 frames a second.
constexpr int frame_cs = 10;
constexpr int frames_in_half = paced_half_ms / (frame_cs * 10);

}  // namespace

namespace {

struct pacing {
    const point_table* points;
    bool offscreen;
    unsigned long long start;       // the clock at t = 0
    unsigned long long last_shown;  // the clock when the overlay last changed
    bool paced;                     // still in the paced half
    bool pressed;                   // a press finished it
    bool keys_before;               // a key was queued before the pass
    unsigned long long presses;     // presses counted at the start
    int frame;                      // off-screen: the half's frame last recorded
};

void show_at(pacing& p, double t)
{
    overlay::construction_picture picture;
    overlay::construction_picture_at(*p.points, t, true, &picture);
    overlay::show_construction(picture, true);
}

// A key (taken) or a new press asks for the rest at full speed.
bool hurry_asked(pacing& p)
{
    if (platform::window_closed())
        return false;
    if (!p.keys_before && platform::key_pending()) {
        platform::take_key();
        return true;
    }
    if (platform::mouse_presses() != p.presses) {
        p.pressed = true;
        return true;
    }
    return false;
}

void end_paced_part(pacing& p)
{
    if (!p.paced)
        return;
    p.paced = false;
    overlay::hide_construction();
    if (p.offscreen)
        platform::end_recorded_part(frame_cs * std::max(1, frames_in_half - p.frame));
}

// Waits until the clock reaches until, taking events; false when a key or
// a press asked to hurry, or the window was closed.
bool wait_until(pacing& p, unsigned long long until)
{
    for (;;) {
        if (platform::window_closed() || hurry_asked(p))
            return false;
        const unsigned long long now = platform::now_ms();
        if (now >= until)
            return true;
        platform::pump_events(static_cast<int>(std::min<unsigned long long>(until - now, 1000)));
    }
}

bool look(int64_t, double t, void* context)
{
    pacing& p = *static_cast<pacing*>(context);
    if (p.paced && (t > paced_end || hurry_asked(p)))
        end_paced_part(p);
    if (!p.paced)
        return platform::keep_responsive();
    if (p.offscreen) {
        // The half's frames fall at every frame_cs of its time.
        const int frame = static_cast<int>(t / paced_end * frames_in_half);
        if (frame > p.frame && frame < frames_in_half) {
            show_at(p, t);
            platform::record_frame(frame_cs * (frame - p.frame));
            p.frame = frame;
        }
        return platform::keep_responsive();
    }
    // At most one new picture per refresh; the wait for the angle's time
    // shows it.
    const unsigned long long now = platform::now_ms();
    if (now >= p.last_shown + static_cast<unsigned long long>(platform::refresh_interval_ms())) {
        show_at(p, t);
        p.last_shown = now;
    }
    const unsigned long long due =
        p.start + static_cast<unsigned long long>(t / paced_end * paced_half_ms);
    if (now < due) {
        if (!wait_until(p, due))
            end_paced_part(p);
        return platform::window_closed();
    }
    return platform::keep_responsive();
}

// Steps between looks: about a thousand looks over the paced half, a
// multiple of 4 so that the sweep keeps its vector steps.
int64_t look_interval()
{
    const double steps = paced_end / angle_step;
    int64_t every = static_cast<int64_t>(std::clamp(steps / 1000.0, 1.0, 4096.0));
    return every >= 4 ? every - every % 4 : every;
}

// A press that finished the animation is not seen by what follows: its
// release is waited for and its click dropped.
void consume_press(unsigned latched_before)
{
    while (platform::mouse_buttons_down() != 0 && !platform::window_closed())
        platform::pump_events(-1);
    platform::mouse_keep_latched_presses(latched_before);
}

}  // namespace

int64_t sweep_shown(const point_table& points, void (*plot)(int16_t, int16_t, void*))
{
    pacing p{};
    p.points = &points;
    p.offscreen = platform::graphics_offscreen();
    p.start = p.last_shown = platform::now_ms();
    p.paced = true;
    p.keys_before = platform::key_pending();
    p.presses = platform::mouse_presses();
    const unsigned latched_before = platform::mouse_latched_presses();

    world_point F;
    if (intersect_lines(points[2], points[5], points[1], points[4], &F) != 0) {
        show_at(p, 0.0);
        if (p.offscreen)
            platform::record_frame(0);
    } else {
        // No pivot: the two lines alone, for a moment.
        overlay::construction_picture picture;
        overlay::construction_picture_at(points, 0.0, false, &picture);
        overlay::show_construction(picture, true);
        if (p.offscreen) {
            platform::record_frame(0);
            platform::end_recorded_part(lone_lines_ms / 10);
        } else {
            wait_until(p, p.start + lone_lines_ms);
        }
        p.paced = false;
        overlay::hide_construction();
    }
    const sweep_watch watch = {look, &p, look_interval()};
    const int64_t steps = sweep_conic_pixels(points, plot, nullptr, &watch);
    end_paced_part(p);
    overlay::hide_construction();
    if (p.pressed)
        consume_press(latched_before);
    return steps;
}
