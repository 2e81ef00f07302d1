// The x87 extended format in software, for machines whose long double is not
// that format. A value has the same 80 bits as the x87 register (sign, 15-bit
// exponent biased by 16383, 64-bit significand with its explicit integer
// bit) and every operation gives the x87's result bit for bit: rounded to
// nearest even, denormal results rounded once onto the denormal grid,
// overflow to infinity, the default NaN for invalid operations and the x87's
// choice of NaN operand otherwise.
#pragma once

#include <concepts>
#include <cstdint>

#include "base/bit_copy.h"

struct soft_extended {
    uint64_t significand = 0;   // the integer bit is the top bit
    uint16_t sign_exponent = 0; // sign in the top bit

    soft_extended() = default;
    constexpr soft_extended(double v);
    constexpr soft_extended(float v) : soft_extended(static_cast<double>(v)) {}
    template <std::integral I>
    constexpr soft_extended(I v);

    explicit constexpr operator double() const;
    // Truncates toward zero, as a cast of a long double does.
    template <std::integral I>
    explicit constexpr operator I() const;

    constexpr soft_extended& operator+=(soft_extended b);
    constexpr soft_extended& operator-=(soft_extended b);
    constexpr soft_extended& operator*=(soft_extended b);
    constexpr soft_extended& operator/=(soft_extended b);
};

namespace soft_x87 {

constexpr uint64_t top_bit = uint64_t(1) << 63;
constexpr uint64_t quiet_bit = uint64_t(1) << 62;
constexpr int32_t bias = 16383;
constexpr int32_t max_field = 0x7fff;


constexpr soft_extended make(bool negative, int32_t field, uint64_t significand)
{
    soft_extended r;
    r.significand = significand;
    r.sign_exponent = static_cast<uint16_t>((negative ? 0x8000 : 0) | field);
    return r;
}

constexpr bool negative(soft_extended a) { return (a.sign_exponent >> 15) != 0; }
constexpr int32_t field(soft_extended a) { return a.sign_exponent & max_field; }
constexpr bool is_nan(soft_extended a) { return field(a) == max_field && (a.significand << 1) != 0; }
constexpr bool is_inf(soft_extended a) { return field(a) == max_field && (a.significand << 1) == 0; }
constexpr bool is_zero(soft_extended a) { return field(a) == 0 && a.significand == 0; }
constexpr soft_extended infinity(bool negative) { return make(negative, max_field, top_bit); }
constexpr soft_extended zero(bool negative) { return make(negative, 0, 0); }
// The x87's "real indefinite", the result of every invalid operation.
constexpr soft_extended default_nan() { return make(true, max_field, top_bit | quiet_bit); }

// 64 x 64 -> 128-bit product, in four 32-bit halves.
constexpr void mul_64_portable(uint64_t a, uint64_t b, uint64_t* hi, uint64_t* lo)
{
    const uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
    *lo = (middle << 32) | (p00 & 0xffffffff);
    *hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (hi, lo) / d for hi < d: the quotient, and the remainder in *rem; one
// quotient bit per step.
constexpr uint64_t div_128_portable(uint64_t hi, uint64_t lo, uint64_t d, uint64_t* rem)
{
    uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        const bool carry = (hi >> 63) != 0;
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        q <<= 1;
        if (carry || hi >= d) {
            hi -= d;
            q |= 1;
        }
    }
    *rem = hi;
    return q;
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 uint128;
#endif

constexpr void mul_64(uint64_t a, uint64_t b, uint64_t* hi, uint64_t* lo)
{
#ifdef __SIZEOF_INT128__
    const uint128 p = static_cast<uint128>(a) * b;
    *hi = static_cast<uint64_t>(p >> 64);
    *lo = static_cast<uint64_t>(p);
#else
    mul_64_portable(a, b, hi, lo);
#endif
}

constexpr uint64_t div_128(uint64_t hi, uint64_t lo, uint64_t d, uint64_t* rem)
{
#ifdef __SIZEOF_INT128__
    const uint128 n = (static_cast<uint128>(hi) << 64) | lo;
    *rem = static_cast<uint64_t>(n % d);
    return static_cast<uint64_t>(n / d);
#else
    return div_128_portable(hi, lo, d, rem);
#endif
}

// A finite nonzero value as significand * 2^(exponent - 63), the
// significand's top bit set (denormals normalised).
struct unpacked {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

constexpr unpacked unpack(soft_extended a)
{
    const int32_t f = field(a);
    if (f != 0)
        return {negative(a), f - bias, a.significand};
    const int shift = std::countl_zero(a.significand);
    return {negative(a), 1 - bias - shift, a.significand << shift};
}

// Rounds (significand + rest / 2^64) * 2^(exponent - 63) to nearest even;
// the significand's top bit is set and rest's lowest bit is sticky (it is set
// when any bit below it was).
constexpr soft_extended round_pack(bool neg, int32_t exponent, uint64_t significand,
                                   uint64_t rest)
{
    int32_t f = exponent + bias;
    if (f <= 0) {
        // Below the normal range: shift onto the denormal grid first.
        const int32_t shift = 1 - f;
        if (shift >= 128) {
            rest = (significand | rest) != 0;
            significand = 0;
        } else if (shift >= 64) {
            const uint64_t lost = shift > 64 ? significand << (128 - shift) : 0;
            rest = (significand >> (shift - 64)) | (lost != 0 || rest != 0);
            significand = 0;
        } else {
            const bool sticky = (rest << (64 - shift)) != 0;
            rest = (significand << (64 - shift)) | (rest >> shift) | sticky;
            significand >>= shift;
        }
        f = 0;
    }
    if (rest > top_bit || (rest == top_bit && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {
            significand = top_bit;
            ++f;
        } else if (f == 0 && significand == top_bit) {
            f = 1; // a denormal rounded up to the smallest normal
        }
    }
    if (f >= max_field)
        return infinity(neg);
    return make(neg, f, significand);
}

constexpr soft_extended quiet(soft_extended a)
{
    a.significand |= quiet_bit;
    return a;
}

// The NaN that an operation with a NaN operand gives: a quiet operand before
// a signalling one, else the larger significand, else the positive one.
constexpr soft_extended propagate_nan(soft_extended a, soft_extended b)
{
    if (!is_nan(b))
        return quiet(a);
    if (!is_nan(a))
        return quiet(b);
    const bool a_quiet = (a.significand & quiet_bit) != 0;
    const bool b_quiet = (b.significand & quiet_bit) != 0;
    if (a_quiet != b_quiet)
        return a_quiet ? a : b;
    if (a.significand != b.significand)
        return quiet(a.significand > b.significand ? a : b);
    return quiet(a.sign_exponent < b.sign_exponent ? a : b);
}

constexpr soft_extended negate(soft_extended a)
{
    a.sign_exponent ^= 0x8000;
    return a;
}

constexpr soft_extended add(soft_extended a, soft_extended b)
{
    if (is_nan(a) || is_nan(b))
        return propagate_nan(a, b);
    if (is_inf(a))
        return is_inf(b) && negative(a) != negative(b) ? default_nan() : a;
    if (is_inf(b))
        return b;
    if (is_zero(a))
        return is_zero(b) ? zero(negative(a) && negative(b)) : b;
    if (is_zero(b))
        return a;
    unpacked x = unpack(a), y = unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        const unpacked t = x;
        x = y;
        y = t;
    }
    // y's significand aligned to x's, in (hi, lo) with a sticky lowest bit.
    const int32_t d = x.exponent - y.exponent;
    uint64_t hi = 0, lo = 0;
    if (d == 0) {
        hi = y.significand;
    } else if (d < 64) {
        hi = y.significand >> d;
        lo = y.significand << (64 - d);
    } else if (d < 128) {
        const uint64_t lost = d > 64 ? y.significand << (128 - d) : 0;
        lo = (y.significand >> (d - 64)) | (lost != 0);
    } else {
        lo = 1;
    }
    int32_t exponent = x.exponent;
    if (x.negative == y.negative) {
        hi += x.significand;
        if (hi < x.significand) { // carried out (so d < 64 and lo is exact)
            lo = (lo >> 1) | (hi << 63);
            hi = (hi >> 1) | top_bit;
            ++exponent;
        }
        return round_pack(x.negative, exponent, hi, lo);
    }
    const uint64_t borrow = lo != 0;
    lo = 0 - lo;
    hi = x.significand - hi - borrow;
    if (hi == 0 && lo == 0)
        return zero(false);
    if (hi == 0) {
        hi = lo;
        lo = 0;
        exponent -= 64;
    }
    const int shift = std::countl_zero(hi);
    if (shift != 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
        exponent -= shift;
    }
    return round_pack(x.negative, exponent, hi, lo);
}


// The NaN operand keeps its sign: the x87 subtracts, it does not negate.
constexpr soft_extended sub(soft_extended a, soft_extended b)
{
    if (is_nan(a) || is_nan(b))
        return propagate_nan(a, b);
    return add(a, negate(b));
}

constexpr soft_extended mul(soft_extended a, soft_extended b)
{
    if (is_nan(a) || is_nan(b))
        return propagate_nan(a, b);
    const bool neg = negative(a) != negative(b);
    if (is_inf(a) || is_inf(b))
        return is_zero(a) || is_zero(b) ? default_nan() : infinity(neg);
    if (is_zero(a) || is_zero(b))
        return zero(neg);
    const unpacked x = unpack(a), y = unpack(b);
    uint64_t hi = 0, lo = 0;
    mul_64(x.significand, y.significand, &hi, &lo);
    int32_t exponent = x.exponent + y.exponent;
    if ((hi & top_bit) != 0) {
        ++exponent;
    } else {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
    }
    return round_pack(neg, exponent, hi, lo);
}

constexpr soft_extended div(soft_extended a, soft_extended b)
{
    if (is_nan(a) || is_nan(b))
        return propagate_nan(a, b);
    const bool neg = negative(a) != negative(b);
    if (is_inf(a))
        return is_inf(b) ? default_nan() : infinity(neg);
    if (is_inf(b))
        return zero(neg);
    if (is_zero(b))
        return is_zero(a) ? default_nan() : infinity(neg);
    if (is_zero(a))
        return zero(neg);
    const unpacked x = unpack(a), y = unpack(b);
    // The quotient's 64 bits; the remainder against half the divisor gives
    // the rounding bit and the sticky bit.
    int32_t exponent = x.exponent - y.exponent;
    uint64_t hi = x.significand, lo = 0;
    if (x.significand >= y.significand) {
        lo = hi << 63;
        hi >>= 1;
    } else {
        --exponent;
    }
    uint64_t rem = 0;
    const uint64_t q = div_128(hi, lo, y.significand, &rem);
    const uint64_t other = y.significand - rem; // 2 rem against the divisor, without overflow
    const uint64_t rest = rem > other ? top_bit | 1 : rem == other ? top_bit : rem != 0;
    return round_pack(neg, exponent, q, rest);
}

constexpr soft_extended sqrt(soft_extended a)
{
    if (is_nan(a))
        return quiet(a);
    if (is_zero(a))
        return a;
    if (negative(a))
        return default_nan();
    if (is_inf(a))
        return a;
    const unpacked x = unpack(a);
    // m = significand * 2^shift with an even power of two left over: the
    // root of m has 64 bits.
    const int32_t power = x.exponent - 63;
    const int shift = (power % 2 == 0) ? 64 : 63;
    const uint64_t m_hi = shift == 64 ? x.significand : x.significand >> 1;
    const uint64_t m_lo = shift == 64 ? 0 : x.significand << 63;
    uint64_t q = 0;
    for (uint64_t bit = top_bit; bit != 0; bit >>= 1) {
        uint64_t hi = 0, lo = 0;
        mul_64(q | bit, q | bit, &hi, &lo);
        if (hi < m_hi || (hi == m_hi && lo <= m_lo))
            q |= bit;
    }
    uint64_t q2_hi = 0, q2_lo = 0;
    mul_64(q, q, &q2_hi, &q2_lo);
    const uint64_t rem_lo = m_lo - q2_lo;
    const uint64_t rem_hi = m_hi - q2_hi - (m_lo < q2_lo);
    // The root is never exactly halfway: above it when rem > q.
    uint64_t rest = 0;
    if (rem_hi != 0 || rem_lo > q)
        rest = top_bit | 1;
    else if (rem_lo != 0)
        rest = 1;
    return round_pack(false, (power - shift) / 2 + 63, q, rest);
}

enum class order { less, equal, greater, unordered };

constexpr order compare(soft_extended a, soft_extended b)
{
    if (is_nan(a) || is_nan(b))
        return order::unordered;
    if (is_zero(a) && is_zero(b))
        return order::equal;
    if (negative(a) != negative(b))
        return negative(a) ? order::less : order::greater;
    const int32_t fa = field(a), fb = field(b);
    if (fa == fb && a.significand == b.significand)
        return order::equal;
    const bool larger = fa > fb || (fa == fb && a.significand > b.significand);
    return larger != negative(a) ? order::greater : order::less;
}

constexpr soft_extended from_double(double v)
{
    const uint64_t bits = bit_copy<uint64_t>(v);
    const bool neg = (bits >> 63) != 0;
    const int32_t f = static_cast<int32_t>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (f == 0x7ff) // a signalling NaN is made quiet, as the x87 load does
        return fraction == 0 ? infinity(neg) : make(neg, max_field, top_bit | quiet_bit | fraction << 11);
    if (f == 0) {
        if (fraction == 0)
            return zero(neg);
        const int shift = std::countl_zero(fraction);
        return make(neg, (63 - shift) - 1074 + bias, fraction << shift);
    }
    return make(neg, f - 1023 + bias, top_bit | fraction << 11);
}

constexpr soft_extended from_magnitude(bool neg, uint64_t u)
{
    if (u == 0)
        return zero(false);
    const int shift = std::countl_zero(u);
    return make(neg, 63 - shift + bias, u << shift);
}

// Rounded to nearest even, once, onto the double's grid (its denormals
// included); NaNs keep the sign and the top of the payload, made quiet.
constexpr double to_double(soft_extended a)
{
    const uint64_t sign = negative(a) ? top_bit : 0;
    if (is_nan(a))
        return bit_copy<double>(sign | 0x7ff8000000000000 | ((a.significand >> 11) & 0xfffffffffffff));
    if (is_inf(a))
        return bit_copy<double>(sign | 0x7ff0000000000000);
    if (is_zero(a))
        return bit_copy<double>(sign);
    const unpacked x = unpack(a);
    int32_t f = x.exponent + 1023;
    if (f >= 0x7ff)
        return bit_copy<double>(sign | 0x7ff0000000000000);
    // Bits dropped from the significand: 11 for a normal double, more below.
    const int32_t drop = f >= 1 ? 11 : 12 - f;
    if (drop > 64)
        return bit_copy<double>(sign);
    if (f < 1)
        f = 0;
    const uint64_t kept = drop == 64 ? 0 : x.significand >> drop;
    const uint64_t lost = drop == 64 ? x.significand : x.significand & ((uint64_t(1) << drop) - 1);
    const uint64_t half = uint64_t(1) << (drop - 1);
    uint64_t m = kept;
    if (lost > half || (lost == half && (m & 1) != 0))
        ++m;
    // A carry into bit 53 (or, for a denormal, into bit 52) moves the
    // exponent on by one through the addition itself.
    uint64_t bits = 0;
    if (f == 0)
        bits = m;
    else
        bits = (static_cast<uint64_t>(f) << 52) + (m - (uint64_t(1) << 52));
    if (bits >= 0x7ff0000000000000)
        bits = 0x7ff0000000000000;
    return bit_copy<double>(sign | bits);
}

constexpr int64_t to_int64(soft_extended a)
{
    constexpr int64_t indefinite = INT64_MIN;
    if (is_nan(a) || is_inf(a))
        return indefinite;
    if (is_zero(a))
        return 0;
    const unpacked x = unpack(a);
    if (x.exponent < 0)
        return 0;
    if (x.exponent >= 63)
        return indefinite;
    const int64_t magnitude = static_cast<int64_t>(x.significand >> (63 - x.exponent));
    return x.negative ? -magnitude : magnitude;
}

} // namespace soft_x87

constexpr soft_extended::soft_extended(double v) : soft_extended(soft_x87::from_double(v)) {}

template <std::integral I>
constexpr soft_extended::soft_extended(I v)
{
    if constexpr (std::signed_integral<I>)
        *this = soft_x87::from_magnitude(v < 0, v < 0 ? 0 - static_cast<uint64_t>(v)
                                                      : static_cast<uint64_t>(v));
    else
        *this = soft_x87::from_magnitude(false, v);
}

constexpr soft_extended::operator double() const { return soft_x87::to_double(*this); }

template <std::integral I>
constexpr soft_extended::operator I() const
{
    return static_cast<I>(soft_x87::to_int64(*this));
}

constexpr soft_extended operator+(soft_extended a, soft_extended b) { return soft_x87::add(a, b); }
constexpr soft_extended operator-(soft_extended a, soft_extended b)
{
    return soft_x87::sub(a, b);
}
constexpr soft_extended operator*(soft_extended a, soft_extended b) { return soft_x87::mul(a, b); }
constexpr soft_extended operator/(soft_extended a, soft_extended b) { return soft_x87::div(a, b); }
constexpr soft_extended operator-(soft_extended a) { return soft_x87::negate(a); }
constexpr soft_extended operator+(soft_extended a) { return a; }

constexpr soft_extended& soft_extended::operator+=(soft_extended b) { return *this = *this + b; }
constexpr soft_extended& soft_extended::operator-=(soft_extended b) { return *this = *this - b; }
constexpr soft_extended& soft_extended::operator*=(soft_extended b) { return *this = *this * b; }
constexpr soft_extended& soft_extended::operator/=(soft_extended b) { return *this = *this / b; }

constexpr bool operator==(soft_extended a, soft_extended b)
{
    return soft_x87::compare(a, b) == soft_x87::order::equal;
}
constexpr bool operator<(soft_extended a, soft_extended b)
{
    return soft_x87::compare(a, b) == soft_x87::order::less;
}
constexpr bool operator>(soft_extended a, soft_extended b)
{
    return soft_x87::compare(a, b) == soft_x87::order::greater;
}
constexpr bool operator<=(soft_extended a, soft_extended b)
{
    const soft_x87::order o = soft_x87::compare(a, b);
    return o == soft_x87::order::less || o == soft_x87::order::equal;
}
constexpr bool operator>=(soft_extended a, soft_extended b)
{
    const soft_x87::order o = soft_x87::compare(a, b);
    return o == soft_x87::order::greater || o == soft_x87::order::equal;
}

constexpr soft_extended fabs(soft_extended a)
{
    a.sign_exponent &= 0x7fff;
    return a;
}
constexpr soft_extended sqrt(soft_extended a) { return soft_x87::sqrt(a); }
