#include "base/screen_map.h"

#include "base/extended.h"

// Truncates toward zero; 0 when v is not finite or its truncation is
// outside the 16-bit range (a NaN fails every comparison). The x87 rounding
// mode is not changed: v rounded to a double truncates the same way (the
// integers are doubles, so the rounding cannot pass one) unless it landed on
// an integer k, where v itself lies just below or above it. At k = 0 that
// cannot happen: v = 50 x + 320 (or 200 - 50 y) is exact in extended, and
// near 0 it is a multiple of 2^-50 below 1 in magnitude, a double itself.
static int16_t to_pixel(extended v, int16_t* out)
{
    const double d = rounded(v);
    if (!(d >= -32769.0 && d <= 32768.0))
        return 0;
    int k = static_cast<int>(d);
    // Without branches: where X lies on a pixel edge, the side is the
    // rounding noise's, which no predictor follows.
    const bool on_integer = d == k;
    const extended dd = wide(d);
    const bool below = v < dd;
    const bool above = v > dd;
    k -= static_cast<int>(on_integer & below & (k > 0));
    k += static_cast<int>(on_integer & above & (k < 0));
    if (k < -32768 || k > 32767)
        return 0;
    *out = static_cast<int16_t>(k);
    return 1;
}

int16_t screen_map(double x, double y, int16_t* px, int16_t* py)
{
    // Extended precision throughout: the value is not rounded to a double
    // before it is truncated, which decides some pixels (0.26 maps to row 186
    // here, to row 187 through a double).
    extended column = wide(x) * pixels_per_unit + origin_column;
    extended row = origin_row - wide(y) * pixels_per_unit;
    int16_t cx = 0;
    int16_t cy = 0;
    if (!to_pixel(column, &cx) || !to_pixel(row, &cy))
        return 0;
    *px = cx;
    *py = cy;
    return 1;
}

world_point pixel_to_world(int16_t px, int16_t py)
{
    extended x = (extended(px) - origin_column) / pixels_per_unit;
    extended y = (origin_row - extended(py)) / pixels_per_unit;
    return {rounded(x), rounded(y)};
}
