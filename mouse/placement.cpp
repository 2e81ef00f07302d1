#include "mouse/placement.h"
int16_t read_points(point_table&, pixel_table&, int16_t) { return 0; }
void pick_point(world_point, world_point, world_point, world_point, world_point, int16_t, int16_t, int16_t* index_out) { *index_out = 0; }
int16_t near_any_point(const pixel_table&, int16_t, int16_t) { return 0; }
