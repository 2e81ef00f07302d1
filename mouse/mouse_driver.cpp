#include "mouse/mouse_driver.h"
const cursor_shape hand_cursor = {};
const cursor_shape crosshair_cursor = {};
int16_t mouse_reset() { return 0; }
void mouse_show() {}
void mouse_hide() {}
int16_t mouse_state(int16_t*, int16_t*) { return 3; }
void mouse_move_to(int16_t, int16_t) {}
void mouse_set_x_range(int16_t, int16_t) {}
void mouse_set_y_range(int16_t, int16_t) {}
void mouse_set_cursor(int16_t, int16_t, const cursor_shape*) {}
