// A display without a window for tests: the framebuffer only, scripted input
// and a virtual clock, so nothing really waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/display.h"

namespace host {

class headless_display : public display {
public:
    // display_present false: no window system (graphics mode then runs
    // off-screen); window_opens false: a window system that refuses windows.
    explicit headless_display(bool display_present = true, bool window_opens = true);
    ~headless_display() = default;

    // Script: events at absolute virtual times in ms, delivered in time order
    // (events of the same time in the order given).
    void key(uint64_t at_ms, int code = 'k');
    void close_window(uint64_t at_ms);
    void move(uint64_t at_ms, int x, int y);
    void press(uint64_t at_ms, int x, int y, unsigned button = left_button);
    void release(uint64_t at_ms, int x, int y, unsigned button = left_button);
    void screenshot(uint64_t at_ms);
    void animation(uint64_t at_ms);
    void expose(uint64_t at_ms);
    // Time passing while the program computes.
    void advance(uint64_t ms) { clock_ += ms; }
    // From now on every reading of the clock moves it on by ms, as if the
    // program computed that long between two readings.
    void advance_on_read(uint64_t ms) { tick_ = ms; }

    uint64_t clock() const { return clock_; }
    bool is_open() const { return open_; }
    int frames_presented() const { return frames_; }
    // The last frame shown, cursor included, and the clock when it was shown.
    const std::vector<uint8_t>& last_frame() const { return frame_; }
    uint64_t last_present_at() const { return presented_at_; }
    // Called after every present with the display (its last_frame the frame
    // just composed, the clock when it was shown).
    std::function<void(const headless_display&)> on_present;
    // The rectangles handed over by the last present.
    const std::vector<screen_rect>& last_rects() const { return rects_; }
    // Waits that could have slept (a timeout other than 0).
    int waits() const { return waits_; }
    const std::string& title() const { return title_; }
    // Every title set, in order.
    const std::vector<std::string>& titles() const { return titles_; }
    int warp_x() const { return warp_x_; }
    int warp_y() const { return warp_y_; }
    // Scripted events not yet delivered.
    size_t events_left() const { return script_.size() - next_; }

    bool available() override;
    bool open(int width, int height) override;
    void close() override;
    void present(const uint8_t* indices, int width, int height, const screen_rect* rects,
                 int count) override;
    // Once the script is used up, a wait that may block reports the window
    // as closed (after its timeout on the clock), so no test can hang.
    // also_fd is not watched: tests use no terminal.
    bool next_event(display_event& event, int timeout_ms, int also_fd) override;
    uint64_t now_ms() override { return clock_ += tick_; }
    void warp_pointer(int x, int y) override;
    void set_title(const char* title) override;
    int refresh_interval_ms() override { return 16; }

private:
    struct scripted {
        uint64_t at;
        display_event event;
    };
    void add(uint64_t at_ms, const display_event& event);

    bool present_;
    bool opens_;
    bool open_ = false;
    int waits_ = 0;
    std::vector<screen_rect> rects_;
    uint64_t clock_ = 0;
    uint64_t tick_ = 0;
    std::vector<scripted> script_;
    size_t next_ = 0;
    int frames_ = 0;
    std::vector<uint8_t> frame_;
    uint64_t presented_at_ = 0;
    std::string title_;
    std::vector<std::string> titles_;
    int warp_x_ = -1;
    int warp_y_ = -1;
};

}  // namespace host
