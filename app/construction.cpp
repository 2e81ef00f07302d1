#include "app/construction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry/construction.h"
#include "overlay/scene.h"
#include "geometry/tracing.h"
#include "platform/animation.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/presenter.h"
#include "platform/window_title.h"

namespace {

constexpr double paced_end = 180.0;
// Off-screen the animation is recorded at 10 frames a second.
constexpr int frame_cs = 10;
constexpr int frames_in_half = paced_half_ms / (frame_cs * 10);

// Pace of the shown half: 2^shift times the normal one, 1/8 to 8.
constexpr int slowest_shift = -3;
constexpr int fastest_shift = 3;

// Keys of the window (and the page) that steer the shown half.
constexpr int key_space = ' ';
constexpr int key_right = 0x4000004F;
constexpr int key_left = 0x40000050;
constexpr int key_keypad_minus = 0x40000056;
constexpr int key_keypad_plus = 0x40000057;

struct pacing {
    const point_table* points;
    const point_order* numbers;
    bool offscreen;
    unsigned long long anchor_clock;  // the clock when the sweep was at anchor_t,
    double anchor_t;                  // at the pace of pace_shift
    int pace_shift;
    unsigned long long last_shown;  // the clock when the overlay last changed
    double shown_t;                 // the angle shown last
    bool redraw;                    // what is shown must change now
    bool paused;
    bool paced;                     // still in the paced half
    bool pressed;                   // a press finished it
    bool keys_before;               // a key was queued before the pass
    unsigned long long presses;     // presses counted at the start
    int frame;                      // off-screen: the half's frame last recorded
    unsigned long long recorded_at; // in a window: the clock of the last frame kept
};

// In a window the pass is kept as it is shown, ten frames a second, and
// every picture a key made.
constexpr unsigned long long kept_frame_ms = 100;

void pace_text(int shift, char* out, size_t size)
{
    if (shift >= 0)
        std::snprintf(out, size, "x%d", 1 << shift);
    else
        std::snprintf(out, size, "x1/%d", 1 << -shift);
}

void show_at(pacing& p, double t)
{
    char field[40] = "";
    if (!p.offscreen) {
        char pace[8];
        pace_text(p.pace_shift, pace, sizeof pace);
        std::snprintf(field, sizeof field, "t = %.2f graus  %s%s", t, pace, p.paused ? "  pausa" : "");
    } else {
        std::snprintf(field, sizeof field, "t = %.2f graus", t);
    }
    overlay::construction_picture picture;
    overlay::construction_picture_at(*p.points, t, field, &picture, p.numbers);
    overlay::show_construction(picture, true);
    p.shown_t = t;
    p.redraw = false;
}

// The construction as last shown (at the half's end when it ran to it)
// stays, without the angle, until the next pass.
void keep_last_shown(const pacing& p, bool with_pivot)
{
    overlay::construction_picture picture;
    overlay::construction_picture_at(*p.points, with_pivot ? p.shown_t : 0.0, nullptr, &picture,
                                     p.numbers);
    overlay::show_construction(picture, false);
}

void end_paced_part(pacing& p)
{
    if (!p.paced)
        return;
    p.paced = false;
    keep_last_shown(p, true);
    if (p.offscreen)
        platform::end_recorded_part(frame_cs * std::max(1, frames_in_half - p.frame));
    else
        platform::end_shown_recording();
}

// In a window: the picture at t shown now, and kept for the animation.
void show_in_window(pacing& p, double t, unsigned long long now)
{
    const bool by_key = p.redraw;
    show_at(p, t);
    p.last_shown = now;
    if (by_key || now >= p.recorded_at + kept_frame_ms) {
        platform::record_shown_frame(false, now);
        p.recorded_at = now;
    }
}

// From now on the sweep at t is due at the clock now at the current pace.
void anchor(pacing& p, double t)
{
    p.anchor_clock = platform::now_ms();
    p.anchor_t = t;
}

// Takes the keys and presses that came: Space pauses and resumes, the
// arrows step while paused, + and - change the pace; any other key or a
// press asks for the rest at full speed (false).
bool take_input(pacing& p, double t)
{
    if (platform::window_closed())
        return true;
    if (platform::mouse_presses() != p.presses) {
        p.pressed = true;
        return false;
    }
    while (!p.keys_before && platform::key_pending()) {
        const int key = platform::take_key();
        if (key == key_space) {
            // Held where the sweep is; on again from there.
            p.paused = !p.paused;
            if (p.paused)
                p.shown_t = t;
            else
                anchor(p, t);
        } else if (key == key_right || key == key_left) {
            if (p.paused)
                p.shown_t = key == key_right ? p.shown_t + angle_step : std::max(0.0, p.shown_t - angle_step);
        } else if (key == '+' || key == '=' || key == key_keypad_plus) {
            p.pace_shift = std::min(p.pace_shift + 1, fastest_shift);
            anchor(p, t);
        } else if (key == '-' || key == key_keypad_minus) {
            p.pace_shift = std::max(p.pace_shift - 1, slowest_shift);
            anchor(p, t);
        } else {
            return false;  // Enter, Escape and every other key
        }
        p.redraw = true;
    }
    return true;
}

// The clock at which the sweep is due at t.
unsigned long long due_at(const pacing& p, double t)
{
    const double ms = (t - p.anchor_t) / paced_end * paced_half_ms / std::ldexp(1.0, p.pace_shift);
    return p.anchor_clock + static_cast<unsigned long long>(std::max(0.0, ms));
}

// Waits up to ms taking events; the overlay is shown as it changes.
void wait_for(long long ms)
{
    platform::pump_events(static_cast<int>(std::clamp<long long>(ms, 1, 1000)));
}

bool look(int64_t, double t, void* context)
{
    pacing& p = *static_cast<pacing*>(context);
    if (p.paced && t > paced_end) {
        // The half ended by itself: what stays is its end, whatever the
        // last frame happened to show.
        p.shown_t = paced_end;
        end_paced_part(p);
    }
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
    for (;;) {
        if (!take_input(p, t))
            end_paced_part(p);
        if (platform::window_closed())
            return true;
        if (!p.paced)
            return platform::keep_responsive();
        const unsigned long long now = platform::now_ms();
        const unsigned long long next_refresh =
            p.last_shown + static_cast<unsigned long long>(platform::refresh_interval_ms());
        if (p.paused) {
            // Held at the angle shown; a step past what the sweep has drawn
            // lets it go on to the next look.
            if (p.shown_t >= t)
                return platform::keep_responsive();
            if (p.redraw)
                show_in_window(p, p.shown_t, now);
            platform::pump_events(-1);
            continue;
        }
        // At most one new picture per refresh; the wait for the angle's
        // time shows it.
        if (p.redraw || now >= next_refresh)
            show_in_window(p, t, now);
        const unsigned long long due = due_at(p, t);
        if (now >= due)
            return platform::keep_responsive();
        wait_for(static_cast<long long>(due - now));
    }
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

int64_t sweep_shown(const point_table& points, void (*plot)(int16_t, int16_t, void*),
                    const point_order* numbers)
{
    pacing p{};
    p.points = &points;
    p.numbers = numbers;
    p.offscreen = platform::graphics_offscreen();
    p.last_shown = p.recorded_at = platform::now_ms();
    anchor(p, 0.0);
    p.paced = true;
    p.keys_before = platform::key_pending();
    p.presses = platform::mouse_presses();
    const unsigned latched_before = platform::mouse_latched_presses();

    if (!p.offscreen)
        platform::set_window_title(
            "ZANTIRO - Espaco pausa e continua; setas: um passo; + e -: ritmo; Enter termina");
    world_point F;
    if (intersect_lines(points[2], points[5], points[1], points[4], &F) != 0) {
        show_at(p, 0.0);
        if (p.offscreen)
            platform::record_frame(0);
        else
            platform::record_shown_frame(true, p.recorded_at);
    } else {
        // No pivot: the two lines alone, for a moment.
        overlay::construction_picture picture;
        overlay::construction_picture_at(points, 0.0, nullptr, &picture, numbers);
        overlay::show_construction(picture, true);
        if (p.offscreen) {
            platform::record_frame(0);
            platform::end_recorded_part(lone_lines_ms / 10);
        } else {
            platform::record_shown_frame(true, p.recorded_at);
            const unsigned long long until = p.anchor_clock + lone_lines_ms;
            for (unsigned long long now = platform::now_ms(); now < until && take_input(p, 0.0) &&
                                                              !platform::window_closed();
                 now = platform::now_ms())
                wait_for(static_cast<long long>(until - now));
        }
        p.paced = false;
        keep_last_shown(p, false);
        if (!p.offscreen)
            platform::end_shown_recording();
    }

    const sweep_watch watch = {look, &p, look_interval()};
    const int64_t steps = sweep_conic_pixels(points, plot, nullptr, &watch, true);
    end_paced_part(p);
    if (p.pressed)
        consume_press(latched_before);
    return steps;
}
