// The numbered record of one conic, appended to report_file.
#pragma once

#include <cstdio>

#include "app/program_values.h"

void write_record(const point_table& points, double A, double B, double C, double D,
                  double E, double F, conic_kind kind);

// The points, the kind's name and the equation with its coefficients, as the
// record and the closing summary both write them.
void write_conic(FILE* out, const point_table& points, double A, double B, double C,
                 double D, double E, double F, conic_kind kind);
