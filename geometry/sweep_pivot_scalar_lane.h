// The scalar lane of the pivot's decisions (sweep_pivot_decide.h): a
// product's error by splitting, the binade from the bits.
#pragma once

#include <cstdint>

#include "base/bit_copy.h"
#include "geometry/sweep_scalar_lane.h"

namespace {

struct pivot_scalar_lane : scalar_lane {
    // A product's rounding error by Veltkamp's splitting (no fused operation
    // needed), |a|, |b| below 2^996 and no underflow of the parts.
    static double exact_product(double a, double b, double* e)
    {
        const auto split = [](double v, double* high, double* low) {
            const double c = 134217729.0 * v;  // 2^27 + 1
            *high = c - (c - v);
            *low = v - *high;
        };
        const double p = a * b;
        double ah, al, bh, bl;
        split(a, &ah, &al);
        split(b, &bh, &bl);
        *e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
        return p;
    }

    static double binade(double v)
    {
        return bit_copy<double>(bit_copy<uint64_t>(v) & 0x7ff0000000000000);
    }
};

}  // namespace
