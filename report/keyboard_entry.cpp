#include "report/keyboard_entry.h"
int16_t read_points_keyboard(point_table&) { return 0; }
