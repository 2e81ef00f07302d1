// The points' coordinates as the user gave them, exactly: the decimal number
// typed, the pixel's world position, or a single-precision value.
#pragma once

#include <cstdint>

#include "base/program_values.h"

// Significant decimal digits a typed value keeps exactly; a value with more
// counts as its single-precision value.
constexpr int exact_decimal_digits = 40;
// 10^40 < 2^133: five 32-bit words hold every mantissa.
constexpr int exact_value_words = 5;

// ±mantissa · 2^power2 · 5^power5. The kinds of value it holds, and the
// exponents' ranges the fit's capacity is sized for:
//   typed decimal m · 10^e, m < 10^40, -86 <= e <= 38 (its float is neither 0
//     nor infinite, so 2^-150 < |value| < 2^128);
//   a float or a double of float range, m < 2^53, power2 >= -201, |v| < 2^128;
//   a pixel's position, (x - 320) / 50 and (200 - y) / 50.
struct exact_value {
    uint32_t mantissa[exact_value_words];  // least significant word first
    int16_t power2;
    int16_t power5;
    int8_t negative;
    int8_t representable;  // 0: outside the ranges above (no conic is fitted)
};

struct exact_point {
    exact_value x;
    exact_value y;
};
// Entries 1 to 5, beside the point_table they stand for.
typedef exact_point exact_point_table[6];

exact_value exact_from_float(float v);
// Exact when v is a float, or a double of float range (as above); otherwise
// its float value, or not representable when that is not finite.
exact_value exact_from_double(double v);
// The decimal number ±digits · 10^power (count digits '0'..'9', the first
// non-zero); its float value when it has more than exact_decimal_digits
// significant digits, a non-zero digit was dropped, or the float is 0.
exact_value exact_from_decimal(const char* digits, int count, long long power, bool negative,
                               bool dropped_nonzero, float rounded_value);
// The world position of pixel (x, y).
exact_point exact_from_pixel(int16_t x, int16_t y);
// Every entry 1..5 of the table, exactly from its doubles.
void exact_from_points(const point_table& points, exact_point_table& out);
