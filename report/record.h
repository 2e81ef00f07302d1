// The numbered record of one conic, appended to report_file.
#pragma once

#include "app/program_values.h"

void write_record(const point_table& points, double A, double B, double C, double D,
                  double E, double F, conic_kind kind);
