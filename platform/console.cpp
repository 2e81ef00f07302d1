#include "platform/console.h"
int getch() { return 0; }
int kbhit() { return 1; }
namespace platform {
void use_terminal(bool) {}
}
