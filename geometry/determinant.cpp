#include "geometry/determinant.h"

#include <cmath>

#include "base/extended.h"

double determinant(matrix8& a, int16_t n)
{
    int sign = 1;
    for (int16_t i = 1; i < n; ++i) {
        // First acceptable row, not the largest; a NaN never passes.
        int16_t j = i;
        while (j <= n && !(std::fabs(a[j][i]) >= epsilon))
            ++j;
        if (j > n)
            return 0.0;
        if (j != i) {
            swap_rows(i, j, a, n);
            sign = -sign;
        }
        for (int16_t k = i + 1; k <= n; ++k)
            eliminate_row(k, i, a[i][i], a[k][i], a, n);
    }
    // The last diagonal element is multiplied in untested.
    double product = static_cast<double>(sign);
    for (int16_t c = 1; c <= n; ++c)
        product = rounded(wide(a[c][c]) * product);
    return product;
}

void swap_rows(int16_t i, int16_t j, matrix8& a, int16_t n)
{
    for (int16_t c = 1; c <= n; ++c) {
        double held = a[i][c];
        a[i][c] = a[j][c];
        a[j][c] = held;
    }
}

// p and q are copies: the multiplier stays the same although a[k][i] is
// overwritten on the way. The quotient is part of each column's expression,
// so it is kept in extended precision, not rounded.
void eliminate_row(int16_t k, int16_t i, double p, double q, matrix8& a, int16_t n)
{
    const extended multiplier = wide(q) / p;
    for (int16_t c = 1; c <= n; ++c)
        a[k][c] = rounded(a[k][c] - a[i][c] * multiplier);
}
