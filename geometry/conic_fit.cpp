#include "geometry/conic_fit.h"
conic_kind fit_conic(const point_table&, double&, double&, double&, double&, double&, double&, int16_t) { return 0; }
