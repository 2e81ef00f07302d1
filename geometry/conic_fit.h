// The conic through five points: coefficients, normalisation, classification,
// decided exactly from the values the points were given as.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

struct conic_fit {
    double coefficient[6];  // A..F, the largest in magnitude exactly ±1
    conic_kind kind;
    int8_t determined;      // 0: the points determine no conic, nothing to record
    int8_t line_pair;       // the conic is a pair of lines (determinant 0)
    // With line_pair: the numbers of three points on one line, then of the
    // two on the other.
    int8_t line_points[5];
};

// The six cofactors of the rows (x², y², xy, x, y, 1) of the points, exactly;
// no conic when all six are 0; degenerate (kind none) when the conic's
// determinant is 0, a parabola when the discriminant is, the other kinds by
// the signs. The coefficients are the cofactors over the largest magnitude,
// rounded to the nearest double (an exact zero is +0). A coordinate outside
// the capacity's ranges determines nothing: kind none, zeros.
void fit_exact_conic(const exact_point_table& points, conic_fit& fit);

// The same from the points' doubles, each taken exactly (exact_from_double).
conic_kind fit_conic(const point_table& points, double& A, double& B, double& C,
                     double& D, double& E, double& F, bool* determined = nullptr);
