#include "platform/timer.h"

#include "platform/events.h"
#include "platform/mouse_interrupt.h"

void delay(unsigned milliseconds)
{
    ++platform::program_activity;
    unsigned latched_before = platform::mouse_latched_presses();
    unsigned long long deadline = platform::now_ms() + milliseconds;
    for (;;) {
        unsigned long long now = platform::now_ms();
        // A closed window ends every wait: the program is about to stop.
        if (now >= deadline || platform::window_closed())
            break;
        platform::pump_events(static_cast<int>(deadline - now));
    }
    // A click made while the program waited is not seen afterwards.
    platform::mouse_keep_latched_presses(latched_before);
}
