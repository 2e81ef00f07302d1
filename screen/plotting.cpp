#include "screen/plotting.h"
int16_t screen_map(double, double, int16_t*, int16_t*) { return 0; }
world_point pixel_to_world(int16_t, int16_t) { return {0, 0}; }
void plot_point(double, double, int16_t) {}
void draw_marker(double, double, int16_t) {}
void draw_markers(const point_table&) {}
