// The native program run through a session file (as the page's tests play
// it in the browser) on the test display, in the folder given: zantiro.txt,
// zantiro-001.png and out.txt (standard output) for the comparison, and
// frame.raw for a "frame" action.
//   native_reference SESSION FOLDER
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/presenter.h"
#include "report/keyboard_entry.h"
#include "tests/support/headless.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: native_reference SESSION FOLDER\n");
        return 2;
    }
    std::ifstream session(argv[1]);
    if (!session) {
        std::fprintf(stderr, "native_reference: cannot read %s\n", argv[1]);
        return 2;
    }
    host::headless_display display{true};
    std::vector<std::string> args{"zantiro"};
    std::string typed;
    // One action a second, so that every wait of the program has passed.
    uint64_t t = 1000;
    // A press held, moved and lifted step by step ("press", "motion",
    // "lift"): 20 ms between two of its steps, all within the pause after
    // a press; "frame" keeps the picture shown 20 ms after the last step.
    uint64_t held = 0;
    uint64_t frame_at = 0;
    std::string line;
    while (std::getline(session, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        int x = 0, y = 0;
        if (what == "args") {
            for (std::string a; words >> a;)
                args.push_back(a);
        } else if (what == "type") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            // \b: Backspace, the character before is erased.
            for (size_t at; (at = rest.find("\\b")) != std::string::npos;)
                rest.erase(at == 0 ? 0 : at - 1, at == 0 ? 2 : 3);
            typed += rest + "\n";
        } else if (what == "click" && words >> x >> y) {
            display.move(t, x, y);
            display.press(t + 10, x, y);
            display.release(t + 60, x, y);
            t += 1000;
        } else if (what == "move" && words >> x >> y) {
            display.move(t, x, y);
            t += 1000;
        } else if (what == "key") {
            std::string k;
            words >> k;
            display.key(t, k.empty() ? 'k' : k[0]);
            t += 1000;
        } else if (what == "screenshot") {
            display.screenshot(t);
            t += 1000;
        } else if (what == "drag" && words >> x >> y) {
            // Pressed at (x, y), moved with the button down in five steps to
            // the second point and let go there, within the pause after a press.
            int to_x = x, to_y = y;
            words >> to_x >> to_y;
            display.move(t, x, y);
            display.press(t + 10, x, y);
            for (int i = 1; i <= 5; ++i)
                display.move(t + 10 + 20 * i, x + (to_x - x) * i / 5, y + (to_y - y) * i / 5);
            display.release(t + 130, to_x, to_y);
            t += 1000;
        } else if (what == "press" && words >> x >> y) {
            display.move(t, x, y);
            held = t + 10;
            display.press(held, x, y);
        } else if (what == "motion" && words >> x >> y) {
            display.move(held += 20, x, y);
        } else if (what == "frame") {
            frame_at = held += 20;
        } else if (what == "lift" && words >> x >> y) {
            display.release(held += 20, x, y);
            t += 1000;
        } else if (what == "records") {
            // The page waits for the record: here the next action comes well
            // after any pass (one showing the construction takes its time).
            t += 600000;
        }
        // "termkey" concerns the page only: without a terminal the banner's
        // key is not waited for.
    }

    if (chdir(argv[2]) != 0 || !std::freopen("out.txt", "w", stdout)) {
        std::fprintf(stderr, "native_reference: cannot use %s\n", argv[2]);
        return 2;
    }
    int fds[2];
    if (pipe(fds) != 0 || write(fds[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        return 2;
    close(fds[1]);
    entry_input = fdopen(fds[0], "r");

    // The picture with the overlay, without the cursor (the page's canvas).
    std::vector<uint8_t> frame;
    if (frame_at != 0)
        display.on_present = [&](const host::headless_display& d) {
            if (d.clock() > frame_at)
                return;
            frame.resize(static_cast<size_t>(platform::screen_width) * platform::screen_height());
            platform::compose_picture(frame.data());
        };

    platform::use_terminal(false);
    host::use_display(&display);
    std::vector<char*> argv_run;
    for (auto& a : args)
        argv_run.push_back(a.data());
    argv_run.push_back(nullptr);
    const int status = zantiro_main(static_cast<int>(args.size()), argv_run.data());
    std::fflush(stdout);
    if (frame_at != 0) {
        std::ofstream out("frame.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }
    std::fprintf(stderr, "status %d\n", status);
    return 0;
}
