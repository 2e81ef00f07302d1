#include "geometry/conic_fit.h"

#include "geometry/wide_integer.h"

namespace {

// Working values, kept between calls so that nothing large is on the stack:
// the scaled coordinates, the rows' monomials and the minors of every set of
// columns (by bit mask) of the first rows.
wide_int scaled_x[6], scaled_y[6], common;
wide_int entry[6][6];
wide_int minor_of[64];
wide_int cofactor[6];
wide_int product, term, sum, largest, other;

bool is_zero(const exact_value& v)
{
    for (uint32_t w : v.mantissa)
        if (w != 0)
            return false;
    return true;
}

// out = 2^p2 · 5^p5 · ±mantissa, for p2, p5 >= 0.
void scale(wide_int& out, const uint32_t* mantissa, bool negative, int p2, int p5)
{
    wide_set_words(out, mantissa, exact_value_words, negative);
    // 5^13 is the largest power of 5 in 32 bits.
    for (; p5 >= 13; p5 -= 13)
        wide_mul_small(out, 1220703125u);
    for (; p5 > 0; --p5)
        wide_mul_small(out, 5u);
    wide_shift_left(out, p2);
}

// Scales the ten coordinates to integers by W = 2^-low2 · 5^-low5, the
// smallest common denominator of that form (1 included, for the column of 1s).
void scale_points(const exact_point_table& points)
{
    int low2 = 0, low5 = 0;
    for (int i = 1; i <= 10; ++i) {
        const exact_value& v = i <= 5 ? points[i].x : points[i - 5].y;
        if (!is_zero(v)) {
            low2 = v.power2 < low2 ? v.power2 : low2;
            low5 = v.power5 < low5 ? v.power5 : low5;
        }
    }
    const uint32_t one[exact_value_words] = {1, 0, 0, 0, 0};
    scale(common, one, false, -low2, -low5);
    for (int i = 1; i <= 5; ++i) {
        const exact_value& x = points[i].x;
        const exact_value& y = points[i].y;
        if (is_zero(x))
            wide_set(scaled_x[i], 0, false);
        else
            scale(scaled_x[i], x.mantissa, x.negative != 0, x.power2 - low2, x.power5 - low5);
        if (is_zero(y))
            wide_set(scaled_y[i], 0, false);
        else
            scale(scaled_y[i], y.mantissa, y.negative != 0, y.power2 - low2, y.power5 - low5);
    }
}

// Row i, W² times (x², y², xy, x, y, 1): X², Y², XY, XW, YW, W². The common
// positive factor W^10 of the minors changes neither signs nor ratios.
void fill_rows()
{
    for (int i = 1; i <= 5; ++i) {
        wide_mul(entry[i][0], scaled_x[i], scaled_x[i]);
        wide_mul(entry[i][1], scaled_y[i], scaled_y[i]);
        wide_mul(entry[i][2], scaled_x[i], scaled_y[i]);
        wide_mul(entry[i][3], scaled_x[i], common);
        wide_mul(entry[i][4], scaled_y[i], common);
        wide_mul(entry[i][5], common, common);
    }
}

int bits_set(int mask)
{
    int n = 0;
    for (; mask != 0; mask >>= 1)
        n += mask & 1;
    return n;
}

// The minors of rows 1..k over every k columns, expanded along row k from
// those of rows 1..k-1; the six 5 x 5 ones give the cofactors of the first
// row of the 6 x 6 determinant, (-1)^m times the minor without column m.
void compute_cofactors()
{
    for (int c = 0; c < 6; ++c)
        wide_copy(minor_of[1 << c], entry[1][c]);
    for (int k = 2; k <= 5; ++k)
        for (int mask = 1; mask < 64; ++mask) {
            if (bits_set(mask) != k)
                continue;
            wide_set(sum, 0, false);
            int position = 0;
            for (int c = 0; c < 6; ++c) {
                if ((mask & (1 << c)) == 0)
                    continue;
                wide_mul(product, entry[k][c], minor_of[mask & ~(1 << c)]);
                if ((k - 1 + position) % 2 == 0)
                    wide_add(sum, sum, product);
                else
                    wide_sub(sum, sum, product);
                ++position;
            }
            wide_copy(minor_of[mask], sum);
        }
    for (int m = 0; m < 6; ++m) {
        wide_copy(cofactor[m], minor_of[63 & ~(1 << m)]);
        if (m % 2 == 1 && cofactor[m].used != 0)
            cofactor[m].negative = cofactor[m].negative ? 0 : 1;
    }
}

// sum += sign · k · a · b · c.
void add_product(int sign, uint32_t k, const wide_int& a, const wide_int& b, const wide_int& c)
{
    wide_mul(term, a, b);
    wide_mul(product, term, c);
    wide_mul_small(product, k);
    if (sign > 0)
        wide_add(sum, sum, product);
    else
        wide_sub(sum, sum, product);
}

// Whether given points i, j, k lie on one line, exactly.
bool collinear(int i, int j, int k)
{
    wide_sub(term, scaled_x[j], scaled_x[i]);
    wide_sub(sum, scaled_y[k], scaled_y[i]);
    wide_mul(product, term, sum);
    wide_sub(term, scaled_y[j], scaled_y[i]);
    wide_sub(sum, scaled_x[k], scaled_x[i]);
    wide_mul(other, term, sum);
    return wide_compare_magnitude(product, other) == 0 && product.negative == other.negative;
}

// A line pair through five points has three of them on one line (four or
// five on a line determine no conic): those three, then the other two.
void find_lines(conic_fit& fit)
{
    for (int i = 1; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            for (int k = j + 1; k <= 5; ++k) {
                if (!collinear(i, j, k))
                    continue;
                int n = 0;
                fit.line_points[n++] = static_cast<int8_t>(i);
                fit.line_points[n++] = static_cast<int8_t>(j);
                fit.line_points[n++] = static_cast<int8_t>(k);
                for (int m = 1; m <= 5; ++m)
                    if (m != i && m != j && m != k)
                        fit.line_points[n++] = static_cast<int8_t>(m);
                return;
            }
    fit.line_pair = 0;
}

void no_conic(conic_fit& fit)
{
    for (int8_t& n : fit.line_points)
        n = 0;
    for (double& k : fit.coefficient)
        k = 0.0;
    fit.kind = conic_kind::none;
    fit.determined = 0;
    fit.line_pair = 0;
}

}  // namespace

void fit_exact_conic(const exact_point_table& points, conic_fit& fit)
{
    no_conic(fit);
    for (int i = 1; i <= 5; ++i)
        if (!points[i].x.representable || !points[i].y.representable)
            return;
    scale_points(points);
    fill_rows();
    compute_cofactors();

    int top = 0;
    bool overflow = false;
    for (int m = 0; m < 6; ++m) {
        overflow = overflow || cofactor[m].overflow;
        if (wide_compare_magnitude(cofactor[m], cofactor[top]) > 0)
            top = m;
    }
    if (overflow || cofactor[top].used == 0)
        return;
    wide_copy(largest, cofactor[top]);
    largest.negative = 0;
    for (int m = 0; m < 6; ++m)
        fit.coefficient[m] = wide_ratio(cofactor[m], largest);

    const wide_int& A = cofactor[0];
    const wide_int& B = cofactor[1];
    const wide_int& C = cofactor[2];
    const wide_int& D = cofactor[3];
    const wide_int& E = cofactor[4];
    const wide_int& F = cofactor[5];
    // The conic's matrix (2A C D; C 2B E; D E 2F) is 2 times the usual
    // symmetric one, so its determinant is 8 times that one's: 2 times
    // 4ABF + CDE - AE² - BD² - C²F, whose sign is computed here.
    wide_set(sum, 0, false);
    add_product(1, 4, A, B, F);
    add_product(1, 1, C, D, E);
    add_product(-1, 1, A, E, E);
    add_product(-1, 1, B, D, D);
    add_product(-1, 1, C, C, F);
    const int det_sign = wide_sign(sum);
    const bool det_overflow = sum.overflow != 0;
    // The discriminant 4AB - C².
    wide_mul(term, A, B);
    wide_mul_small(term, 4);
    wide_mul(product, C, C);
    wide_sub(sum, term, product);
    const int discriminant_sign = wide_sign(sum);
    if (det_overflow || sum.overflow)
        return;
    wide_add(sum, A, B);
    const int trace_sign = wide_sign(sum);

    fit.determined = 1;
    if (det_sign == 0) {
        // Two lines, parallel or one double line; with a positive
        // discriminant only one real point, which five points never are.
        fit.kind = conic_kind::none;
        fit.line_pair = discriminant_sign <= 0 ? 1 : 0;
        if (fit.line_pair)
            find_lines(fit);
    } else if (discriminant_sign == 0) {
        fit.kind = conic_kind::parabola;
    } else if (discriminant_sign < 0) {
        fit.kind = conic_kind::hyperbola;
    } else {
        // A and B share a sign here (4AB > C²), so the trace is not 0.
        fit.kind = det_sign * trace_sign < 0 ? conic_kind::ellipse : conic_kind::imaginary_ellipse;
    }
}

conic_kind fit_conic(const point_table& points, double& A, double& B, double& C,
                     double& D, double& E, double& F, bool* determined)
{
    static exact_point_table exact;
    exact_from_points(points, exact);
    conic_fit fit;
    fit_exact_conic(exact, fit);
    A = fit.coefficient[0];
    B = fit.coefficient[1];
    C = fit.coefficient[2];
    D = fit.coefficient[3];
    E = fit.coefficient[4];
    F = fit.coefficient[5];
    if (determined != nullptr)
        *determined = fit.determined != 0;
    return fit.kind;
}
