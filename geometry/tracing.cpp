#include "geometry/tracing.h"
int16_t intersect_lines(world_point, world_point, world_point, world_point, world_point*) { return 0; }
void trace_conic(const point_table&) {}
