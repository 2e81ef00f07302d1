/*
 * Turns floats, doubles, typed decimals and pixel positions into a sign, an integer mantissa and
 * powers of 2 and 5. Binary and pixel values go through dyadic, which strips factors of two, while
 * decimals build their mantissa digit by digit. A double or decimal outside the exact ranges falls
 * back to its float value, and an infinity or NaN leaves representable at 0.
 */
#include "base/exact_value.h"

#include <cmath>

#include "base/bit_copy.h"
#include "base/screen_map.h"

namespace {

// A dyadic value m · 2^power2 with its trailing zero bits moved into the
// exponent, so that the fit's integers stay as short as the value allows.
exact_value dyadic(bool negative, uint64_t m, int power2)
{
    exact_value v = {};
    v.representable = 1;
    // Zero has no set bit, so the loop below would never end on it; its sign is dropped too.
    if (m == 0)
        return v;
    while ((m & 1) == 0) {
        m >>= 1;
        ++power2;
    }
    v.mantissa[0] = static_cast<uint32_t>(m);
    v.mantissa[1] = static_cast<uint32_t>(m >> 32);
    v.power2 = static_cast<int16_t>(power2);
    v.negative = negative ? 1 : 0;
    return v;
}

exact_value not_representable()
{
    exact_value v = {};
    return v;
}

// The smallest power of two of a double's last bit, and the bound on its
// magnitude, that the fit's capacity allows for.
constexpr int lowest_double_power2 = -201;
constexpr int double_power_limit = 128;
// Decimal exponents of typed values kept exactly (see exact_value).
constexpr long long lowest_decimal_power = -86;
constexpr long long highest_decimal_power = 38;

}  // namespace

exact_value exact_from_float(float v)
{
    const uint32_t bits = bit_copy<uint32_t>(v);
    const bool negative = (bits >> 31) != 0;
    const int field = static_cast<int>((bits >> 23) & 0xff);
    const uint32_t fraction = bits & 0x7fffff;
    if (field == 0xff)
        return not_representable();
    if (field == 0)
        return dyadic(negative, fraction, -149);
    // A normal float has an implied top bit above 23 fraction bits: 1.0f has field 127, giving
    // 2^23 · 2^-23, kept as 1 · 2^0.
    return dyadic(negative, fraction | 0x800000u, field - 150);
}

exact_value exact_from_double(double v)
{
    const uint64_t bits = bit_copy<uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & 0xfffffffffffffull;
    if (field != 0 && field != 0x7ff && field - 1023 < double_power_limit) {
        uint64_t m = fraction | (1ull << 52);
        int power2 = field - 1075;
        // Stripped before the range test, so that a short mantissa can still pass: 2^-160 starts
        // at power -212 and ends at -160.
        while ((m & 1) == 0) {
            m >>= 1;
            ++power2;
        }
        if (power2 >= lowest_double_power2)
            return dyadic(negative, m, power2);
    }
    if (v == 0)
        return dyadic(negative, 0, 0);
    // Values with bits too low round here, possibly to 0; those of 2^128 or more become infinite.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f))
        return not_representable();
    return exact_from_float(f);
}

exact_value exact_from_decimal(const char* digits, int count, long long power, bool negative,
                               bool dropped_nonzero, float rounded_value)
{
    // Trailing zeros must not count against the digit limit: 1200 with power 0 becomes 12 with
    // power 2.
    while (count > 0 && digits[count - 1] == '0') {
        --count;
        ++power;
    }
    if (count == 0 && !dropped_nonzero)
        return dyadic(negative, 0, 0);
    if (count > exact_decimal_digits || dropped_nonzero || rounded_value == 0 ||
        power < lowest_decimal_power || power > highest_decimal_power)
        return exact_from_float(rounded_value);
    exact_value v = {};
    v.representable = 1;
    v.negative = negative ? 1 : 0;
    // Times ten plus the next digit, low word first; at most 40 digits leave no carry out of the
    // top word.
    for (int i = 0; i < count; ++i) {
        uint64_t carry = static_cast<uint64_t>(digits[i] - '0');
        for (uint32_t& word : v.mantissa) {
            const uint64_t t = static_cast<uint64_t>(word) * 10u + carry;
            word = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    // 10^p = 2^p · 5^p: digits 25 with power -1 give 25 · 2^-1 · 5^-1 = 2.5.
    v.power2 = static_cast<int16_t>(power);
    v.power5 = static_cast<int16_t>(power);
    return v;
}

exact_point exact_from_pixel(int16_t x, int16_t y)
{
    // (x - 320) / 50 = (x - 320) · 2^-1 · 5^-2, and likewise for the row.
    const int dx = x - static_cast<int>(origin_column);
    const int dy = static_cast<int>(origin_row) - y;
    // The powers set below are the factors of 50. Column 420: 100 = 25 · 2^2, then 25 · 2^1 · 5^-2
    // = 2.
    static_assert(pixels_per_unit == 50.0f);
    exact_point p = {};
    p.x = dyadic(dx < 0, static_cast<uint64_t>(dx < 0 ? -dx : dx), 0);
    p.y = dyadic(dy < 0, static_cast<uint64_t>(dy < 0 ? -dy : dy), 0);
    // The fit reads the powers of 5 too: 2^-1 · 5^-2 on the mantissa.
    p.x.power2 = static_cast<int16_t>(p.x.power2 - 1);
    p.x.power5 = -2;
    p.y.power2 = static_cast<int16_t>(p.y.power2 - 1);
    p.y.power5 = -2;
    return p;
}

void exact_from_points(const point_table& points, exact_point_table& out)
{
    out[0] = {};
    for (int i = 1; i <= 5; ++i) {
        out[i].x = exact_from_double(points[i].x);
        out[i].y = exact_from_double(points[i].y);
    }
}
