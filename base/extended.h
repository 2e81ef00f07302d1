// The evaluation format of the program's numbers. Values are kept as 64-bit
// doubles; every expression is evaluated in the x87 extended format (64-bit
// significand) and rounded to a double where its value is stored or passed
// on. wide() starts an extended evaluation from a double (exactly), rounded()
// marks the one rounding at the store, the argument or the return value.
//
// Where long double is that format it is the hardware's; elsewhere, or when
// ZANTIRO_SOFT_EXTENDED is defined, it is the software copy of it, which
// gives the same bits.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64 && !defined(ZANTIRO_SOFT_EXTENDED)
typedef long double extended;
#else
#include "base/soft_extended.h"
typedef soft_extended extended;
#endif

constexpr extended wide(double v)
{
    return v;
}

constexpr double rounded(extended v)
{
    return static_cast<double>(v);
}
