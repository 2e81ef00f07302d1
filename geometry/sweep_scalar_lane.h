// The lane of one scalar double for the decisions of sweep_decide.h, in an
// anonymous namespace: each file that includes it has its own.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/sweep_vector.h"

namespace {

struct scalar_lane {
    typedef double value;
    typedef bool mask;
    static constexpr int width = 1;
    static value all(double v) { return v; }
    static value load(const double* p) { return *p; }
    static value add(value a, value b) { return a + b; }
    static value sub(value a, value b) { return a - b; }
    static value mul(value a, value b) { return a * b; }
    static value div(value a, value b) { return a / b; }
    static value mul_add(value a, value b, value c) { return a * b + c; }
    // The larger and the smaller; b where a is NaN.
    static value larger(value a, value b) { return a > b ? a : b; }
    static value smaller(value a, value b) { return a < b ? a : b; }
    static value magnitude(value a) { return std::fabs(a); }
    static value toward_zero(value a) { return std::trunc(a); }
    static value negate_where(mask m, value a) { return m ? -a : a; }
    static value pick(mask m, value if_set, value otherwise) { return m ? if_set : otherwise; }
    static value keep(mask m, value a) { return m ? a : 0.0; }
    // Ordered comparisons: false when either side is NaN.
    static mask greater(value a, value b) { return a > b; }
    static mask less(value a, value b) { return a < b; }
    static mask at_most(value a, value b) { return a <= b; }
    static mask equal(value a, value b) { return a == b; }
    // Also true where either side is NaN.
    static mask unequal(value a, value b) { return a != b; }
    static mask both(mask a, mask b) { return a && b; }
    static mask either(mask a, mask b) { return a || b; }
    static mask but_not(mask a, mask b) { return a && !b; }
    static mask none() { return false; }
    static bool every(mask m) { return m; }
    static void store_outcome(mask decided, mask plots, value cx, value cy, int8_t* outcome,
                              int16_t* column, int16_t* row)
    {
        if (!decided) {
            *outcome = step_undecided;
        } else if (plots) {
            *outcome = step_plots_pixel;
            *column = static_cast<int16_t>(cx);
            *row = static_cast<int16_t>(cy);
        } else {
            *outcome = step_plots_nothing;
        }
    }
};

}  // namespace
