#include "platform/screenshot.h"
namespace platform {
bool write_png(const char*, const uint8_t*, int, int) { return false; }
bool save_screenshot(char*, size_t) { return false; }
}
