// The evaluation format of the program's numbers. Values are kept as 64-bit
// doubles; every expression is evaluated in the x87 extended format (64-bit
// significand) and rounded to a double where its value is stored or passed
// on. wide() starts an extended evaluation from a double (exactly), rounded()
// marks the one rounding at the store, the argument or the return value.
#pragma once

#if defined(__EMSCRIPTEN__)
typedef double extended;  // stand-in until the software format lands
#else
typedef long double extended;

static_assert(sizeof(extended) > sizeof(double) && __LDBL_MANT_DIG__ == 64,
              "long double must be the 80-bit extended format");
#endif

constexpr extended wide(double v)
{
    return v;
}

constexpr double rounded(extended v)
{
    return static_cast<double>(v);
}
