// The equation line's text: each coefficient as the record rounds it (five
// decimals), zero terms left out, the signs between terms and on the
// leading one; and its box in the plot area's corner.
#include <gtest/gtest.h>

#include <string>

#include "overlay/equation_line.h"

namespace {

struct equation_case {
    overlay::conic_equation e;
    const char* text;
};

// Written by hand from the coefficients, as a reader writes the equation.
const equation_case cases[] = {
    {{conic_kind::ellipse, -0.5, -0.5, -0.5, -0.5, -0.5, 1.0},
     "Elipse: -0.5x\xC2\xB2 - 0.5y\xC2\xB2 - 0.5xy - 0.5x - 0.5y + 1 = 0"},
    // Exact zeros and values that round to zero at five decimals drop out;
    // a coefficient 1 of a variable is not written, the constant's is.
    {{conic_kind::parabola, 0.0, 1.0, -0.0, 0.000004, -1.0, 0.0}, "Parabola: y\xC2\xB2 - y = 0"},
    {{conic_kind::hyperbola, 1.0, -1.0, 0.0, 0.0, 0.0, -1.0}, "Hiperbole: x\xC2\xB2 - y\xC2\xB2 - 1 = 0"},
    // Leading term negative without a space; rounding at the fifth decimal
    // (0.123456 -> 0.12346, 0.999996 -> 1).
    {{conic_kind::ellipse, -0.123456, 0.999996, 0.25, -0.000006, 0.1, -1.0},
     "Elipse: -0.12346x\xC2\xB2 + y\xC2\xB2 + 0.25xy - 0.00001x + 0.1y - 1 = 0"},
    {{conic_kind::none, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0}, "Conica: xy = 0"},
    {{conic_kind::imaginary_ellipse, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0}, "Conica: x\xC2\xB2 + y\xC2\xB2 + 1 = 0"},
    {{conic_kind::parabola, 0.0, 0.0, 0.0, 0.0, -0.5, 0.0}, "Parabola: -0.5y = 0"},
};

}  // namespace

TEST(EquationLine, TextOfTheCoefficients)
{
    for (const equation_case& c : cases) {
        char text[overlay::equation_text_size];
        overlay::format_equation_line(c.e, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text);
    }
}

TEST(EquationLine, BoxInTheCornerBrokenBetweenTermsWhenTooWide)
{
    const screen_rect area{0, 0, 639, 455};
    char text[overlay::equation_text_size];
    // One line: 52 characters of 8 x 16 and 4 pixels around.
    overlay::format_equation_line(cases[0].e, text, sizeof text);
    const screen_rect one = overlay::equation_line_box(text, area);
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, 0);
    EXPECT_EQ(one.right, 52 * 8 + 8 - 1);
    EXPECT_EQ(one.bottom, 16 + 8 - 1);
    // The widest text there can be: 81 characters, two lines, the first
    // ending before the last term that fits in 78 characters.
    const overlay::conic_equation widest{conic_kind::hyperbola, -0.12345, -0.12345, -0.12345,
                                         -0.12345, -0.12345, -0.12345};
    overlay::format_equation_line(widest, text, sizeof text);
    ASSERT_EQ(std::string(text), "Hiperbole: -0.12345x\xC2\xB2 - 0.12345y\xC2\xB2 - 0.12345xy - 0.12345x - "
                                 "0.12345y - 0.12345 = 0");
    const screen_rect two = overlay::equation_line_box(text, area);
    // "Hiperbole: ... - 0.12345y" is 67 characters.
    EXPECT_EQ(two.right, 67 * 8 + 8 - 1);
    EXPECT_EQ(two.bottom, 2 * 18 - 2 + 8 - 1);
}
