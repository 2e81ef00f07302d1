// Exact rational arithmetic (GMP) as the oracle of the determinants and the
// fit: doubles convert to rationals exactly, and nothing is rounded after.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/program_values.h"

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

// The same from exact rational coordinates.
inline std::array<mpq_class, 6> exact_minors(const std::array<mpq_class, 5>& x,
                                             const std::array<mpq_class, 5>& y)
{
    std::array<mpq_class, 6> out;
    for (int skip = 0; skip < 6; ++skip) {
        std::array<std::array<mpq_class, 5>, 5> m;
        for (size_t i = 0; i < 5; ++i) {
            const mpq_class row[6] = {x[i] * x[i], y[i] * y[i], x[i] * y[i], x[i], y[i], 1};
            for (int k = 0, c = 0; k < 6; ++k)
                if (k != skip)
                    m[i][static_cast<size_t>(c++)] = row[k];
        }
        const mpq_class d = exact_determinant(m, 5);
        out[static_cast<size_t>(skip)] = skip % 2 == 1 ? mpq_class(-d) : d;
    }
    return out;
}

// A decimal text as C reads a number ("-1,5e3" too: point or comma), exactly.
inline mpq_class exact_decimal(const char* text)
{
    mpz_class digits = 0;
    long exponent = 0;
    bool negative = false, fraction = false;
    const char* p = text;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.' || *p == ',') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');
        if (fraction)
            --exponent;
    }
    if (*p != '\0')
        exponent += std::strtol(p + 1, nullptr, 10);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    mpq_class v = exponent < 0 ? mpq_class(digits, power) : mpq_class(digits * power);
    v.canonicalize();
    return negative ? mpq_class(-v) : v;
}

// q rounded to the nearest double, a tie to the even one: of the double
// below and the one above, whichever lies closer, measured exactly. Only an
// exact zero is +0; a negative value too small for any double is -0.
inline double nearest_double(const mpq_class& q)
{
    if (q == 0)
        return 0.0;
    double toward_zero = q.get_d();
    if (toward_zero == 0 && q < 0)
        toward_zero = -0.0;
    const double away = std::nextafter(toward_zero, q > 0 ? HUGE_VAL : -HUGE_VAL);
    const mpq_class d1 = abs(q - mpq_class(toward_zero));
    const mpq_class d2 = abs(q - mpq_class(away));
    if (d1 != d2)
        return d1 < d2 ? toward_zero : away;
    uint64_t bits;
    std::memcpy(&bits, &toward_zero, sizeof bits);
    return (bits & 1) == 0 ? toward_zero : away;
}

// What the fit of points with these exact minors must say.
struct exact_answer {
    bool determined;
    conic_kind kind;
    double coefficients[6];  // the minors over the largest magnitude, nearest doubles
    bool line_pair;
};

inline exact_answer exact_fit(const std::array<mpq_class, 6>& k)
{
    exact_answer a{};
    mpq_class largest = 0;
    for (const mpq_class& v : k)
        if (abs(v) > largest)
            largest = abs(v);
    a.kind = conic_kind::none;
    if (largest == 0)
        return a;
    a.determined = true;
    for (size_t i = 0; i < 6; ++i)
        a.coefficients[i] = nearest_double(k[i] / largest);
    const mpq_class &A = k[0], &B = k[1], &C = k[2], &D = k[3], &E = k[4], &F = k[5];
    std::array<std::array<mpq_class, 3>, 3> m = {{{2 * A, C, D}, {C, 2 * B, E}, {D, E, 2 * F}}};
    const int det = sgn(exact_determinant(m, 3));
    const int discriminant = sgn(mpq_class(4 * A * B - C * C));
    const int trace = sgn(mpq_class(A + B));
    if (det == 0)
        a.line_pair = discriminant <= 0;
    else if (discriminant == 0)
        a.kind = conic_kind::parabola;
    else if (discriminant < 0)
        a.kind = conic_kind::hyperbola;
    else
        a.kind = det * trace < 0 ? conic_kind::ellipse : conic_kind::imaginary_ellipse;
    return a;
}
