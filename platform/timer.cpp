#include "platform/timer.h"
void delay(unsigned) {}
