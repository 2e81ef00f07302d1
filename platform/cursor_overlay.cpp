#include "platform/cursor_overlay.h"
namespace platform {
void compose_cursor(uint8_t*, int, int, const uint16_t*, int, int, int, int) {}
}
