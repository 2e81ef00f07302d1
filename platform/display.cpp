#include "platform/display.h"
#include "platform/headless.h"
namespace platform {
static headless_display none(false);
static display* installed = nullptr;
display& current_display() { return installed ? *installed : none; }
void use_display(display* d) { installed = d; }
}
