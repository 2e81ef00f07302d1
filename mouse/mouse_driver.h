// The mouse driver's services, one routine per driver function, and the cursors.
#pragma once

#include <cstdint>

// Screen mask rows 0..15, then cursor mask rows 0..15; bit 15 is column 0.
typedef uint16_t cursor_shape[32];

extern const cursor_shape hand_cursor;       // hotspot (5, 1)
extern const cursor_shape crosshair_cursor;  // hotspot (8, 8)

int16_t mouse_reset();
void mouse_show();
void mouse_hide();
// 0 left down, 1 right, 2 middle, 3 none; the position through x_out, y_out.
int16_t mouse_state(int16_t* x_out, int16_t* y_out);
// Releases of a button (0 left, 1 right, 2 middle) since this was last asked
// for it, and where the last one was made; returns the buttons down now
// (bit 0 left, 1 right, 2 middle). Takes no events: a mouse_state call
// before it brings them in.
int16_t mouse_releases(int16_t button, int16_t* count_out, int16_t* x_out, int16_t* y_out);
void mouse_move_to(int16_t x, int16_t y);
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_set_cursor(int16_t hot_x, int16_t hot_y, const cursor_shape* shape);
