#include "geometry/conic_fit.h"

#include <cmath>

#include "geometry/determinant.h"
#include "base/extended.h"

namespace {

bool all_finite(const double (&k)[6])
{
    for (double X : k)
        if (!std::isfinite(X))
            return false;
    return true;
}

// Points whose minors overflow determine no conic in these numbers: nothing
// is recorded and the coefficients shown are zeros, not infinities or NaNs.
conic_kind not_representable(double& A, double& B, double& C, double& D, double& E, double& F)
{
    A = B = C = D = E = F = 0.0;
    return 0;
}

// Fills rows 1..5 with the monomials x^2, y^2, xy, x, y, 1 of P1..P5,
// leaving out the monomial numbered `skip` (0 for x^2 ... 5 for 1).
void fill_minor(matrix8& a, const point_table& points, int skip)
{
    for (int i = 1; i <= 5; ++i) {
        const double x = points[i].x;
        const double y = points[i].y;
        const double monomials[6] = {rounded(wide(x) * x), rounded(wide(y) * y),
                                     rounded(wide(x) * y), x, y, 1.0};
        int c = 1;
        for (int m = 0; m < 6; ++m)
            if (m != skip)
                a[i][c++] = monomials[m];
    }
}

double minor(matrix8& a, const point_table& points, int skip)
{
    fill_minor(a, points, skip);
    return determinant(a, 5);
}

}  // namespace

conic_kind fit_conic(const point_table& points, double& A, double& B, double& C,
                     double& D, double& E, double& F, bool* determined)
{
    if (determined != nullptr)
        *determined = false;
    matrix8 a = {};

    // Cofactors along the first row of the 6 x 6 determinant.
    A = minor(a, points, 0);
    B = -minor(a, points, 1);
    C = minor(a, points, 2);
    D = -minor(a, points, 3);
    E = minor(a, points, 4);
    F = -minor(a, points, 5);

    // Finite minors keep the normalised values within [-1, 1]: this one
    // check covers them too.
    if (!all_finite({A, B, C, D, E, F}))
        return not_representable(A, B, C, D, E, F);
    const double rest[5] = {B, C, D, E, F};
    double m = std::fabs(A);
    for (double X : rest)
        if (std::fabs(X) > m)
            m = std::fabs(X);
    if (!(m >= epsilon))
        return 0;

    A = rounded(wide(A) / m);
    B = rounded(wide(B) / m);
    C = rounded(wide(C) / m);
    D = rounded(wide(D) / m);
    E = rounded(wide(E) / m);
    F = rounded(wide(F) / m);

    // Full coefficients off the diagonal: 8 times the usual symmetric matrix.
    a[1][1] = rounded(2.0 * wide(A)); a[1][2] = C;                     a[1][3] = D;
    a[2][1] = C;                      a[2][2] = rounded(2.0 * wide(B)); a[2][3] = E;
    a[3][1] = D;                      a[3][2] = E;                     a[3][3] = rounded(2.0 * wide(F));
    const double conic_det = determinant(a, 3);
    const double discriminant = rounded((wide(A) * 4.0) * B - wide(C) * C);
    const double trace = rounded(wide(A) + B);

    conic_kind kind;
    if (std::fabs(conic_det) < epsilon)
        kind = 0;
    // The products are compared, not stored: they stay extended, so they
    // cannot underflow to zero.
    else if (discriminant > 0 && wide(conic_det) * trace < 0)
        kind = 2;
    else if (discriminant > 0 && wide(conic_det) * trace > 0)
        kind = 4;
    else if (discriminant < 0)
        kind = 3;
    else
        kind = 1;

    if (determined != nullptr)
        *determined = true;
    return kind;
}
