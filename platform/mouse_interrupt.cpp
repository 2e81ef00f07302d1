#include "platform/mouse_interrupt.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "host/display.h"
#include "platform/events.h"
#include "platform/framebuffer.h"

namespace platform {

namespace {

// An arrow pointing up-left, the shape a freshly reset driver shows.
constexpr uint16_t arrow_shape[32] = {
    // screen mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F,
    // cursor mask
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

struct driver_state {
    int visibility = -1;  // visible at 0; each hide takes one more show
    int x = 0, y = 0;
    int min_x = 0, max_x = screen_width - 1;
    int min_y = 0, max_y = max_screen_height - 1;
    unsigned buttons = 0;        // down now
    unsigned pressed = 0;        // went down since the last state call
    unsigned latched = 0;        // went down and up again since then
    int latch_x = 0, latch_y = 0;  // where the first latched press was made
    int press_x[3] = {}, press_y[3] = {};
    unsigned releases[3] = {};                 // since the last release query
    int release_x[3] = {}, release_y[3] = {};  // where the last one was made
    int hot_x = 0, hot_y = 0;
    uint16_t shape[32] = {};
    unsigned long long seen = ~0ull;  // the poll mark of the last state call
    unsigned long long presses = 0;   // every button that went down, counted
};

driver_state mouse;

int clamp_x(int x) { return std::clamp(x, mouse.min_x, mouse.max_x); }
int clamp_y(int y) { return std::clamp(y, mouse.min_y, mouse.max_y); }

int button_index(unsigned button)
{
    return button == host::left_button ? 0 : button == host::right_button ? 1 : 2;
}

void reset_driver(mouse_registers& r)
{
    mouse = driver_state{};
    int h = screen_height();
    mouse.max_y = h - 1;
    mouse.x = screen_width / 2;
    mouse.y = h / 2;
    std::memcpy(mouse.shape, arrow_shape, sizeof mouse.shape);
    if (host::current_display().available()) {
        r.ax = 0xFFFF;
        r.bx = 3;
    } else {
        r.ax = 0;
    }
}

void report_state(mouse_registers& r)
{
    // Take what the window has; a loop that only polls sleeps until the
    // next event instead of spinning.
    pump_for_poll(mouse.seen);

    int x = mouse.x, y = mouse.y;
    if (mouse.latched) {
        x = mouse.latch_x;
        y = mouse.latch_y;
    }
    r.bx = static_cast<uint16_t>(mouse.buttons | mouse.latched);
    r.cx = static_cast<uint16_t>(static_cast<int16_t>(x));
    r.dx = static_cast<uint16_t>(static_cast<int16_t>(y));
    mouse.latched = 0;
    mouse.pressed = 0;
}

// What is known already: a query right after a state call sees the same events.
void report_releases(mouse_registers& r)
{
    const int i = r.bx < 3 ? r.bx : 0;
    r.ax = static_cast<uint16_t>(mouse.buttons);
    r.bx = static_cast<uint16_t>(std::min(mouse.releases[i], 0xFFFFu));
    r.cx = static_cast<uint16_t>(static_cast<int16_t>(mouse.release_x[i]));
    r.dx = static_cast<uint16_t>(static_cast<int16_t>(mouse.release_y[i]));
    mouse.releases[i] = 0;
}

void set_range(mouse_registers& r, int& lo, int& hi)
{
    int a = static_cast<int16_t>(r.cx);
    int b = static_cast<int16_t>(r.dx);
    lo = std::min(a, b);
    hi = std::max(a, b);
    mouse.x = clamp_x(mouse.x);
    mouse.y = clamp_y(mouse.y);
    mouse.latch_x = clamp_x(mouse.latch_x);
    mouse.latch_y = clamp_y(mouse.latch_y);
}

void built_in_driver(mouse_registers& r)
{
    // Queries of the state are polls, not activity.
    if (r.ax != 3 && r.ax != 6)
        ++program_activity;
    switch (r.ax) {
    case 0:
        reset_driver(r);
        break;
    case 1:
        if (mouse.visibility < 0)
            ++mouse.visibility;
        break;
    case 2:
        if (mouse.visibility > -32768)
            --mouse.visibility;
        break;
    case 3:
        report_state(r);
        break;
    case 6:
        report_releases(r);
        break;
    case 4:
        mouse.x = clamp_x(static_cast<int16_t>(r.cx));
        mouse.y = clamp_y(static_cast<int16_t>(r.dx));
        host::current_display().warp_pointer(mouse.x, mouse.y);
        break;
    case 7:
        set_range(r, mouse.min_x, mouse.max_x);
        break;
    case 8:
        set_range(r, mouse.min_y, mouse.max_y);
        break;
    case 9:
        mouse.hot_x = static_cast<int16_t>(r.bx);
        mouse.hot_y = static_cast<int16_t>(r.cx);
        if (r.es_dx != nullptr)
            std::memcpy(mouse.shape, r.es_dx, sizeof mouse.shape);
        break;
    default:
        break;  // functions this driver does not offer change nothing
    }
}

mouse_handler handler = nullptr;

}  // namespace

void set_mouse_handler(mouse_handler h)
{
    handler = h;
}

void mouse_moved(int x, int y)
{
    mouse.x = clamp_x(x);
    mouse.y = clamp_y(y);
}

void mouse_button_changed(unsigned button, bool down, int x, int y)
{
    mouse_moved(x, y);
    int i = button_index(button);
    if (down) {
        mouse.buttons |= button;
        mouse.pressed |= button;
        ++mouse.presses;
        mouse.press_x[i] = mouse.x;
        mouse.press_y[i] = mouse.y;
        return;
    }
    mouse.buttons &= ~button;
    ++mouse.releases[i];
    mouse.release_x[i] = mouse.x;
    mouse.release_y[i] = mouse.y;
    if (mouse.pressed & button) {
        if (!mouse.latched) {
            mouse.latch_x = mouse.press_x[i];
            mouse.latch_y = mouse.press_y[i];
        }
        mouse.latched |= button;
    }
}

void mouse_release_all()
{
    mouse.buttons = mouse.pressed = mouse.latched = 0;
    std::fill(std::begin(mouse.releases), std::end(mouse.releases), 0u);
}

unsigned mouse_latched_presses()
{
    return mouse.latched;
}

unsigned long long mouse_presses()
{
    return mouse.presses;
}

unsigned mouse_buttons_down()
{
    return mouse.buttons;
}

void mouse_keep_latched_presses(unsigned buttons)
{
    mouse.latched &= buttons;
}

void current_mouse_cursor(mouse_cursor& out)
{
    out.visible = mouse.visibility >= 0;
    out.x = mouse.x;
    out.y = mouse.y;
    out.hot_x = mouse.hot_x;
    out.hot_y = mouse.hot_y;
    std::memcpy(out.shape, mouse.shape, sizeof out.shape);
}

}  // namespace platform

void int33(mouse_registers& regs)
{
    (platform::handler ? platform::handler : platform::built_in_driver)(regs);
}
