#include "report/record.h"
void write_record(const point_table&, double, double, double, double, double, double, conic_kind) {}
