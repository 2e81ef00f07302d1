// Exact rational arithmetic (GMP) as the oracle of the determinants and the
// fit: doubles convert to rationals exactly, and nothing is rounded after.
#pragma once

#include <gmpxx.h>

#include <array>
#include <utility>

// The determinant of the leading n x n block of m (n <= 6), exactly, by
// elimination over the rationals (any non-zero pivot will do).
template <size_t N>
mpq_class exact_determinant(std::array<std::array<mpq_class, N>, N> m, int n)
{
    mpq_class result = 1;
    for (int i = 0; i < n; ++i) {
        int pivot = i;
        while (pivot < n && m[pivot][i] == 0)
            ++pivot;
        if (pivot == n)
            return 0;
        if (pivot != i) {
            std::swap(m[pivot], m[i]);
            result = -result;
        }
        result *= m[i][i];
        for (int k = i + 1; k < n; ++k) {
            const mpq_class factor = m[k][i] / m[i][i];
            for (int c = i; c < n; ++c)
                m[k][c] -= factor * m[i][c];
        }
    }
    return result;
}

// The six coefficients A..F of the conic through the five points, exactly:
// the signed minors of the rows (x^2, y^2, xy, x, y, 1) of the points, with
// the squares and the product of the coordinates exact too.
inline std::array<mpq_class, 6> exact_minors(const double (&x)[5], const double (&y)[5])
{
    std::array<mpq_class, 6> out;
    for (int skip = 0; skip < 6; ++skip) {
        std::array<std::array<mpq_class, 5>, 5> m;
        for (int i = 0; i < 5; ++i) {
            const mpq_class px(x[i]), py(y[i]);
            const mpq_class row[6] = {px * px, py * py, px * py, px, py, 1};
            for (int k = 0, c = 0; k < 6; ++k)
                if (k != skip)
                    m[static_cast<size_t>(i)][static_cast<size_t>(c++)] = row[k];
        }
        const mpq_class d = exact_determinant(m, 5);
        out[static_cast<size_t>(skip)] = skip % 2 == 1 ? mpq_class(-d) : d;
    }
    return out;
}

// The determinant of the conic's 3 x 3 matrix (2A C D; C 2B E; D E 2F).
inline mpq_class exact_conic_determinant(const double (&k)[6])
{
    const mpq_class A(k[0]), B(k[1]), C(k[2]), D(k[3]), E(k[4]), F(k[5]);
    std::array<std::array<mpq_class, 3>, 3> m = {{{2 * A, C, D}, {C, 2 * B, E}, {D, E, 2 * F}}};
    return exact_determinant(m, 3);
}
