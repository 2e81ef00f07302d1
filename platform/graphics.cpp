#include "platform/graphics.h"
#include "platform/framebuffer.h"
const unsigned char EGAVGA_driver[] = {0};
int registerbgidriver(const void*) { return 0; }
void initgraph(int*, int*, const char*) {}
int graphresult() { return grNotDetected; }
int getmaxx() { return 639; }
int getmaxy() { return 479; }
void setviewport(int, int, int, int, int) {}
void clearviewport() {}
void setcolor(int) {}
void outtextxy(int, int, const char*) {}
void putpixel(int, int, int) {}
void closegraph() {}
namespace platform {
void select_screen_height(int) {}
int screen_height() { return 480; }
bool graphics_on() { return false; }
static uint8_t pixels[max_screen_height * screen_width];
const uint8_t* framebuffer_pixels() { return pixels; }
int pixel_at(int, int) { return 0; }
bool framebuffer_dirty() { return false; }
void clear_framebuffer_dirty() {}
}
