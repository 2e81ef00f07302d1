#include "platform/events.h"
namespace platform {
void pump_events(int) {}
void begin_graphics_input() {}
void end_graphics_input() {}
bool key_pending() { return true; }
int take_key() { return 0; }
bool window_closed() { return true; }
unsigned long long now_ms() { return 0; }
}
