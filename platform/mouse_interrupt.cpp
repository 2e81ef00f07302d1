#include "platform/mouse_interrupt.h"
static void no_driver(mouse_registers& r) { r.ax = 0; }
static platform::mouse_handler handler = nullptr;
void int33(mouse_registers& regs) { (handler ? handler : no_driver)(regs); }
namespace platform {
void set_mouse_handler(mouse_handler h) { handler = h; }
}
