// Models of the determinant and the fit for the tests, written once for an
// evaluation type T: model_extended evaluates each expression in the x87
// extended format, double in plain doubles. Either way every stored value is
// a double.
#pragma once

#include <cfloat>
#include <cmath>

#include "base/extended.h"

// The x87 format of the models: the hardware's where long double is that
// format; elsewhere the software copy, which the tests on x86 hold to the
// hardware bit for bit, so that there the models check this machine's build
// of it.
#if LDBL_MANT_DIG == 64
typedef long double model_extended;
#else
typedef extended model_extended;
#endif

// Elimination written another way than the program's: rows are found
// through a permutation instead of being exchanged, all multipliers of a
// column are taken first, and the update runs column by column. The
// roundings are the same: each multiplier is a quotient of T, each updated
// element one T expression stored as a double, the product taken from the
// sign and the diagonal in order. The permuted rows are written back at the
// end, so that m holds what the program's elimination leaves in place.
template <class T>
double model_determinant(double (&m)[8][8], int n)
{
    int row[8];
    for (int r = 0; r < 8; ++r)
        row[r] = r;
    int sign = 1;
    bool singular = false;
    for (int i = 1; i < n && !singular; ++i) {
        int j = i;
        while (j <= n && !(std::fabs(m[row[j]][i]) >= 1e-8))
            ++j;
        if (j > n) {
            singular = true;
            break;
        }
        if (j != i) {
            const int held = row[i];
            row[i] = row[j];
            row[j] = held;
            sign = -sign;
        }
        T multiplier[8] = {};
        for (int k = i + 1; k <= n; ++k)
            multiplier[k] = T(m[row[k]][i]) / T(m[row[i]][i]);
        for (int c = 1; c <= n; ++c)
            for (int k = i + 1; k <= n; ++k)
                m[row[k]][c] = static_cast<double>(T(m[row[k]][c]) - T(m[row[i]][c]) * multiplier[k]);
    }
    double permuted[8][8];
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            permuted[r][c] = m[row[r]][c];
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            m[r][c] = permuted[r][c];
    if (singular)
        return 0.0;
    double product = sign;
    for (int c = 1; c <= n; ++c)
        product = static_cast<double>(T(m[c][c]) * T(product));
    return product;
}

struct model_fit_result {
    double coefficients[6];  // A..F, normalised when m reached 1e-8
    double conic_det, discriminant, trace;
};

// Coefficients, normalisation and the three invariants of the conic through
// x[0..4], y[0..4].
template <class T>
model_fit_result model_fit(const double (&x)[5], const double (&y)[5])
{
    model_fit_result r = {};
    for (int skip = 0; skip < 6; ++skip) {
        double m[8][8] = {};
        for (int i = 0; i < 5; ++i) {
            const double monomials[6] = {static_cast<double>(T(x[i]) * T(x[i])),
                                         static_cast<double>(T(y[i]) * T(y[i])),
                                         static_cast<double>(T(x[i]) * T(y[i])), x[i], y[i], 1.0};
            int c = 1;
            for (int k = 0; k < 6; ++k)
                if (k != skip)
                    m[i + 1][c++] = monomials[k];
        }
        const double minor = model_determinant<T>(m, 5);
        r.coefficients[skip] = (skip % 2 == 1) ? -minor : minor;
    }
    double largest = 0;
    for (double v : r.coefficients)
        largest = std::fmax(largest, std::fabs(v));
    if (!(largest >= 1e-8))
        return r;
    for (double& v : r.coefficients)
        v = static_cast<double>(T(v) / T(largest));
    const double A = r.coefficients[0], B = r.coefficients[1], C = r.coefficients[2];
    const double D = r.coefficients[3], E = r.coefficients[4], F = r.coefficients[5];
    double m[8][8] = {};
    m[1][1] = 2 * A; m[1][2] = C;     m[1][3] = D;
    m[2][1] = C;     m[2][2] = 2 * B; m[2][3] = E;
    m[3][1] = D;     m[3][2] = E;     m[3][3] = 2 * F;
    r.conic_det = model_determinant<T>(m, 3);
    r.discriminant = static_cast<double>(T(A) * T(4) * T(B) - T(C) * T(C));
    r.trace = static_cast<double>(T(A) + T(B));
    return r;
}
