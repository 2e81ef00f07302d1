#include "app/construction.h"

#include <algorithm>
#include <cstdio>

#include "base/screen_map.h"
#include "geometry/construction.h"
#include "geometry/tracing.h"
#include "platform/animation.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/mouse_interrupt.h"
#include "platform/presenter.h"
#include "screen/layout.h"

namespace {

constexpr double paced_end = 180.0;
// Off-screen the animation is recorded at 10 frames a second.
constexpr int frame_cs = 10;
constexpr int frames_in_half = paced_half_ms / (frame_cs * 10);

// The first colour of the list that the curve does not have, nor its
// brighter or darker twin: lines stay apart from the curve they cross.
uint8_t readable(const uint8_t* choices, int count)
{
    for (int i = 0; i < count; ++i)
        if (choices[i] != curve_colour && choices[i] != (curve_colour ^ 8))
            return choices[i];
    return choices[count - 1];
}

const uint8_t pivot_lines[] = {7, 12};
const uint8_t side_lines[] = {11, 13};
const uint8_t crossing_lines[] = {14, 10};
constexpr uint8_t turning_line = 15;  // never a curve colour

screen_rect plot_rect()
{
    return screen_rect{0, 0, maxx, maxy - 24};
}

// The plot area in world units, a pixel wider on every side so that lines
// reach its edges; what lies beyond is cut by the overlay.
world_box plot_box()
{
    const screen_rect r = plot_rect();
    const auto column = [](int c) { return (static_cast<float>(c) - origin_column) / pixels_per_unit; };
    const auto row = [](int y) { return (origin_row - static_cast<float>(y)) / pixels_per_unit; };
    return world_box{static_cast<double>(column(r.left - 1)), static_cast<double>(row(r.bottom + 2)),
                     static_cast<double>(column(r.right + 2)), static_cast<double>(row(r.top - 1))};
}

void add_line(platform::construction_picture* p, world_point a, world_point b, uint8_t colour)
{
    world_point from, to;
    int16_t x0, y0, x1, y1;
    if (!clip_line(a, b, plot_box(), &from, &to) || !screen_map(from.x, from.y, &x0, &y0) ||
        !screen_map(to.x, to.y, &x1, &y1))
        return;
    p->lines[p->line_count++] = platform::overlay_line{x0, y0, x1, y1, colour};
}

void add_label(platform::construction_picture* p, world_point at, char text, bool marked)
{
    int16_t x, y;
    if (screen_map(at.x, at.y, &x, &y))
        p->labels[p->label_count++] = platform::overlay_label{x, y, text, marked};
}

}  // namespace

void construction_picture_at(const point_table& P, double t, bool with_angle,
                             platform::construction_picture* out, const point_order* numbers)
{
    *out = platform::construction_picture{};
    out->area = plot_rect();
    out->field = screen_rect{1, maxy - 24, field_divider - 1, maxy - 1};
    construction_step s;
    construction_at(P, t, &s);
    const uint8_t pivot = readable(pivot_lines, 2);
    const uint8_t side = readable(side_lines, 2);
    const uint8_t crossing = readable(crossing_lines, 2);
    add_line(out, P[1], P[4], pivot);
    add_line(out, P[2], P[5], pivot);
    if (s.has_F) {
        add_line(out, P[1], P[3], side);
        add_line(out, P[3], P[5], side);
        if (s.has_G)
            add_line(out, P[2], s.G, crossing);
        if (s.has_H)
            add_line(out, P[4], s.H, crossing);
        add_line(out, s.F, s.M, turning_line);
    }
    for (int i = 1; i <= 5; ++i)
        add_label(out, P[i], static_cast<char>('0' + (numbers != nullptr ? (*numbers)[i] : i)), false);
    if (s.has_F)
        add_label(out, s.F, 'F', true);
    if (s.has_G)
        add_label(out, s.G, 'G', true);
    if (s.has_H)
        add_label(out, s.H, 'H', true);
    if (s.has_X)
        add_label(out, s.X, 'X', true);
    if (with_angle && s.has_F)
        std::snprintf(out->field_text, sizeof out->field_text, "t = %.2f", t);
}

namespace {

struct pacing {
    const point_table* points;
    const point_order* numbers;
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
    platform::construction_picture picture;
    construction_picture_at(*p.points, t, true, &picture, p.numbers);
    platform::show_construction(picture);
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
    platform::hide_construction();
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

int64_t sweep_shown(const point_table& points, void (*plot)(int16_t, int16_t, void*),
                    const point_order* numbers)
{
    pacing p{};
    p.points = &points;
    p.numbers = numbers;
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
        platform::construction_picture picture;
        construction_picture_at(points, 0.0, false, &picture, numbers);
        platform::show_construction(picture);
        if (p.offscreen) {
            platform::record_frame(0);
            platform::end_recorded_part(lone_lines_ms / 10);
        } else {
            wait_until(p, p.start + lone_lines_ms);
        }
        p.paced = false;
        platform::hide_construction();
    }
    const sweep_watch watch = {look, &p, look_interval()};
    const int64_t steps = sweep_conic_pixels(points, plot, nullptr, &watch);
    end_paced_part(p);
    platform::hide_construction();
    if (p.pressed)
        consume_press(latched_before);
    return steps;
}
