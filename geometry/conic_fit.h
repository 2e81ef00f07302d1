// The conic through five points: coefficients, normalisation, classification.
#pragma once

#include "base/program_values.h"

// Writes A..F through the references and returns the kind. *determined (if
// given) tells whether the points determine a conic at all: when they do not,
// there is nothing to record. A minor that overflows (coordinates near the
// float maximum) determines nothing either: the kind is 0 and A..F are zeros.
conic_kind fit_conic(const point_table& points, double& A, double& B, double& C,
                     double& D, double& E, double& F, bool* determined = nullptr);
