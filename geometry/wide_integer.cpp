/*
 * Does exact integer arithmetic on signed numbers held in fixed arrays of 32-bit words. Signed
 * addition and subtraction choose between two magnitude helpers by sign and size, and wide_ratio
 * combines shift, comparison and subtraction into a long division that ends in a rounded double.
 * Results are trimmed of zero top words, which the sign, comparison and bit length functions
 * depend on.
 */
#include "geometry/wide_integer.h"

#include <cmath>

namespace {

// Zero must end with used 0 and no sign, and a zero top word left in place would make
// wide_compare_magnitude call the longer number larger.
void trim(wide_int& a)
{
    while (a.used > 0 && a.word[a.used - 1] == 0)
        --a.used;
    if (a.used == 0)
        a.negative = 0;
}

// |out| = |a| + |b|.
void add_magnitudes(wide_int& out, const wide_int& a, const wide_int& b)
{
    const int n = a.used > b.used ? a.used : b.used;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
        // The sum is at most 2^33 - 1, so the carry is 0 or 1. Both inputs are read before word i
        // is written, which lets out be a or b.
        const uint64_t t = carry + (i < a.used ? a.word[i] : 0u) + (i < b.used ? b.word[i] : 0u);
        out.word[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    int used = n;
    if (carry != 0) {
        if (n < wide_words)
            out.word[used++] = static_cast<uint32_t>(carry);
        else
            out.overflow = 1;
    }
    out.used = static_cast<int16_t>(used);
}

// |out| = |a| - |b|, for |a| >= |b|.
void sub_magnitudes(wide_int& out, const wide_int& a, const wide_int& b)
{
    uint32_t borrow = 0;
    for (int i = 0; i < a.used; ++i) {
        // Held in 64 bits because word plus borrow can reach 2^32. Taking 1 from 0 writes
        // 0xFFFFFFFF and borrows 1 from the next word.
        const uint64_t sub = static_cast<uint64_t>(i < b.used ? b.word[i] : 0u) + borrow;
        const uint64_t have = a.word[i];
        out.word[i] = static_cast<uint32_t>(have - sub);
        borrow = have < sub ? 1u : 0u;
    }
    out.used = a.used;
}

// Signed a + s·b, s = ±1.
void add_signed(wide_int& out, const wide_int& a, const wide_int& b, bool flip)
{
    const int8_t overflow = static_cast<int8_t>(a.overflow | b.overflow);
    // Subtraction turns b's sign and then adds: 5 - (-3) finds equal signs and adds to 8, while 3
    // - 5 takes 3 from 5 and keeps b's turned sign, giving -2.
    const bool bneg = (b.negative != 0) != flip;
    const bool aneg = a.negative != 0;
    if (aneg == bneg) {
        add_magnitudes(out, a, b);
        out.negative = aneg ? 1 : 0;
    } else if (wide_compare_magnitude(a, b) >= 0) {
        sub_magnitudes(out, a, b);
        out.negative = aneg ? 1 : 0;
    } else {
        sub_magnitudes(out, b, a);
        out.negative = bneg ? 1 : 0;
    }
    out.overflow = static_cast<int8_t>(out.overflow | overflow);
    trim(out);
}

}  // namespace

void wide_set(wide_int& a, uint64_t magnitude, bool negative)
{
    a.word[0] = static_cast<uint32_t>(magnitude);
    a.word[1] = static_cast<uint32_t>(magnitude >> 32);
    a.used = 2;
    a.negative = negative ? 1 : 0;
    a.overflow = 0;
    trim(a);
}

void wide_set_words(wide_int& a, const uint32_t* m, int count, bool negative)
{
    for (int i = 0; i < count; ++i)
        a.word[i] = m[i];
    a.used = static_cast<int16_t>(count);
    a.negative = negative ? 1 : 0;
    a.overflow = 0;
    trim(a);
}

void wide_copy(wide_int& out, const wide_int& a)
{
    for (int i = 0; i < a.used; ++i)
        out.word[i] = a.word[i];
    out.used = a.used;
    out.negative = a.negative;
    out.overflow = a.overflow;
}

void wide_add(wide_int& out, const wide_int& a, const wide_int& b)
{
    add_signed(out, a, b, false);
}

void wide_sub(wide_int& out, const wide_int& a, const wide_int& b)
{
    add_signed(out, a, b, true);
}

void wide_mul(wide_int& out, const wide_int& a, const wide_int& b)
{
    out.overflow = static_cast<int8_t>(a.overflow | b.overflow);
    out.negative = a.negative != b.negative ? 1 : 0;
    int n = a.used + b.used;
    if (a.used == 0 || b.used == 0) {
        out.used = 0;
        out.negative = 0;
        return;
    }
    if (n > wide_words) {
        out.overflow = 1;
        n = wide_words;
    }
    for (int i = 0; i < n; ++i)
        out.word[i] = 0;
    for (int i = 0; i < a.used; ++i) {
        uint64_t carry = 0;
        const uint64_t ai = a.word[i];
        int j = 0;
        for (; j < b.used && i + j < n; ++j) {
            // The largest case, (2^32 - 1)^2 + 2(2^32 - 1), is exactly 2^64 - 1, so the sum cannot
            // wrap.
            const uint64_t t = ai * b.word[j] + out.word[i + j] + carry;
            out.word[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // Earlier rows reached no further than word i + j - 1, so the carry is stored here, not
        // added.
        if (i + j < n)
            out.word[i + j] = static_cast<uint32_t>(carry);
        else if (carry != 0 || j < b.used)
            out.overflow = 1;
    }
    out.used = static_cast<int16_t>(n);
    trim(out);
}

void wide_mul_small(wide_int& a, uint32_t k)
{
    uint64_t carry = 0;
    for (int i = 0; i < a.used; ++i) {
        const uint64_t t = static_cast<uint64_t>(a.word[i]) * k + carry;
        a.word[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) {
        if (a.used < wide_words)
            a.word[a.used++] = static_cast<uint32_t>(carry);
        else
            a.overflow = 1;
    }
    trim(a);
}

void wide_shift_left(wide_int& a, int bits)
{
    if (a.used == 0 || bits <= 0)
        return;
    const int words = bits / 32;
    const int rest = bits % 32;
    int n = a.used + words + 1;
    if (n > wide_words) {
        a.overflow = 1;
        n = wide_words;
    }
    // Goes from the top down so that each source word is read before it is overwritten. Each new
    // word joins bits of two neighbours: shifting the single word 0x80000001 by 33 gives the words
    // 0, 2, 1, least significant first.
    for (int i = n - 1; i >= 0; --i) {
        const int from = i - words;
        const uint64_t high = from >= 0 && from < a.used ? a.word[from] : 0u;
        const uint64_t low = from - 1 >= 0 && from - 1 < a.used ? a.word[from - 1] : 0u;
        a.word[i] = static_cast<uint32_t>(((high << 32 | low) << rest) >> 32);
    }
    a.used = static_cast<int16_t>(n);
    trim(a);
}

int wide_sign(const wide_int& a)
{
    return a.used == 0 ? 0 : a.negative ? -1 : 1;
}

int wide_compare_magnitude(const wide_int& a, const wide_int& b)
{
    if (a.used != b.used)
        return a.used < b.used ? -1 : 1;
    for (int i = a.used - 1; i >= 0; --i)
        if (a.word[i] != b.word[i])
            return a.word[i] < b.word[i] ? -1 : 1;
    return 0;
}

int wide_bit_length(const wide_int& a)
{
    if (a.used == 0)
        return 0;
    int bits = 0;
    for (uint32_t top = a.word[a.used - 1]; top != 0; top >>= 1)
        ++bits;
    return (a.used - 1) * 32 + bits;
}

double wide_ratio(const wide_int& a, const wide_int& m)
{
    if (a.used == 0)
        return 0.0;
    const bool negative = a.negative != m.negative;
    // t = |a| · 2^shift has m's bit length, so t / |m| lies in (1/2, 2); 55
    // bits of it by long division, then whether anything remains.
    static wide_int t;
    // Both work numbers are static, which keeps 2000 bytes of words each off the stack but means
    // that calls on different threads must not overlap.
    static wide_int magnitude;
    wide_copy(t, a);
    t.negative = 0;
    wide_copy(magnitude, m);
    magnitude.negative = 0;
    const int shift = wide_bit_length(m) - wide_bit_length(a);
    wide_shift_left(t, shift);
    uint64_t q = 0;
    // t stays below twice the magnitude, so one subtraction per bit is enough. For 1/3 the shift
    // is 1 and t starts at 2, so the bits run 0, 1, 0, 1 and so on, and q has 54 bits.
    for (int i = 0; i < 55; ++i) {
        q <<= 1;
        if (wide_compare_magnitude(t, magnitude) >= 0) {
            sub_magnitudes(t, t, magnitude);
            trim(t);
            q |= 1;
        }
        wide_shift_left(t, 1);
    }
    const bool sticky = t.used != 0;
    // The value is q · 2^(-54 - shift), q of 54 or 55 bits.
    int length = 0;
    for (uint64_t v = q; v != 0; v >>= 1)
        ++length;
    const int low_power = -54 - shift;
    const int top_power = length - 1 + low_power;
    // Bits the double keeps: 53, fewer below the normal range.
    const int keep = top_power >= -1022 ? 53 : top_power + 1075;
    // At least 1, since q has 54 or 55 bits and at most 53 are kept; the shift by drop - 1 needs
    // this.
    const int drop = length - keep;
    double value;
    // keep is negative here: the value is below 2^-1075, half the smallest subnormal, and rounds
    // to zero.
    if (drop > length) {
        value = 0.0;
    } else {
        uint64_t kept = drop >= 64 ? 0 : q >> drop;
        const uint64_t half = 1ull << (drop - 1);
        const uint64_t below = q & ((half << 1) - 1);
        // Nearest, a tie to the even neighbour.
        if (below > half || (below == half && (sticky || (kept & 1) != 0)))
            ++kept;
        // kept is at most 2^53, which converts exactly, so the value is rounded only once.
        value = std::ldexp(static_cast<double>(kept), low_power + drop);
    }
    return negative ? -value : value;
}
