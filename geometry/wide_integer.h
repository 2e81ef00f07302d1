// A signed integer of fixed capacity, for the exact fit: sign and magnitude
// in 32-bit words, only the words in use read or written.
#pragma once

#include <cstdint>

// Capacity. The fit scales the ten coordinates by their common denominator
// W = 2^a · 5^b; from the values' ranges (base/exact_value.h), W <= 2^201 · 5^86
// < 2^401 and every scaled coordinate |X| < 2^128 · W < 2^529. The matrix
// entries X², Y², XY, XW, YW, W² are below 2^1058; a 5 x 5 minor, 120 products
// of five entries, below 2^5297; the conic determinant's half, 4ABF + CDE -
// AE² - BD² - C²F, eight products of three minors, below 2^15894, and the
// discriminant 4AB - C² below 2^10597. 500 words hold 16000 bits.
constexpr int wide_words = 500;

struct wide_int {
    uint32_t word[wide_words];  // least significant first; word[used - 1] != 0
    int16_t used;               // 0 for zero
    int8_t negative;            // never set for zero
    int8_t overflow;            // a result did not fit (cannot happen within the bound)
};

void wide_set(wide_int& a, uint64_t magnitude, bool negative);
// a = |m| with m's words (count of them, least significant first), and sign.
void wide_set_words(wide_int& a, const uint32_t* m, int count, bool negative);
void wide_copy(wide_int& out, const wide_int& a);
// Signed sum and difference; out may be a or b.
void wide_add(wide_int& out, const wide_int& a, const wide_int& b);
void wide_sub(wide_int& out, const wide_int& a, const wide_int& b);
// Product; out must be neither a nor b.
void wide_mul(wide_int& out, const wide_int& a, const wide_int& b);
// In place: a · k, a · 2^bits.
void wide_mul_small(wide_int& a, uint32_t k);
void wide_shift_left(wide_int& a, int bits);
// -1, 0 or 1 by the sign.
int wide_sign(const wide_int& a);
// Compares |a| with |b|: -1, 0 or 1.
int wide_compare_magnitude(const wide_int& a, const wide_int& b);
int wide_bit_length(const wide_int& a);
// a / m rounded to the nearest double (ties to even), for |a| <= |m|, m != 0;
// the sign is a's times m's, and an exact zero is +0.
double wide_ratio(const wide_int& a, const wide_int& m);
