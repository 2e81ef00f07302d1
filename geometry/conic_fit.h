// The conic through five points: coefficients, normalisation, classification.
#pragma once

#include "app/program_values.h"

// Writes A..F through the references; with report non-zero and the points
// determining a conic, appends the record to report_file.
conic_kind fit_conic(const point_table& points, double& A, double& B, double& C,
                     double& D, double& E, double& F, int16_t report);
