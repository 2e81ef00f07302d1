/*
 * Checks a determinant computed by in-place elimination on the block from row and column 1 to n of
 * an 8 x 8 matrix. The table supplies small blocks, which are copied into a matrix full of a
 * marker value before each call. One table drives both the value checks and the check that
 * elements outside the block keep the marker. The row elimination step is also called directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/determinant.h"

namespace {

constexpr double sentinel = 777.0;
const double nan = std::numeric_limits<double>::quiet_NaN();

struct determinant_case {
    const char* what;
    int16_t n;
    double block[3][3];  // rows and columns 1..n
    double expected;
    double tolerance;    // 0: exact
};

// In the first case, exchanging rows 1 and 2 gives the pivot 1, elimination leaves the diagonal 1,
// 1, 2, and the one exchange turns the product 2 into -2.
const determinant_case determinant_cases[] = {
    {"pivot of column 1 from row 2 after one exchange", 3,
     {{0, 1, 2}, {1, 0, 3}, {4, -3, 8}}, -2.0, 0},
    {"one exchange, sign -1", 2, {{0, 1}, {1, 0}}, -1.0, 0},
    {"no element of column 1 reaches epsilon: early 0", 2, {{1e-9, 1}, {1e-9, 2}}, 0.0, 0},
    {"an element equal to epsilon is a pivot", 2, {{1e-8, 1}, {0, 1}}, 1e-8, 0},
    {"first acceptable row, not the largest", 2, {{1e-7, 1}, {1, 1}}, 1e-7 - 1, 1e-15},
    {"zero through the product", 2, {{1, 1}, {1, 1}}, 0.0, 0},
    {"last diagonal element is not tested", 2, {{1, 2}, {1, 2 + 1e-12}}, 1e-12, 1e-15},
    {"order 1 returns the element whatever its size", 1, {{1e-12}}, 1e-12, 0},
    {"a NaN is never accepted as pivot", 2, {{nan, 1}, {1e-9, 1}}, 0.0, 0},
};

void fill(matrix8& a, const determinant_case& c)
{
    for (auto& row : a)
        for (double& v : row)
            v = sentinel;
    // Only the n x n block is copied, so row 0, column 0 and everything past n keep the sentinel.
    for (int r = 1; r <= c.n; ++r)
        for (int col = 1; col <= c.n; ++col)
            a[r][col] = c.block[r - 1][col - 1];
}

TEST(Determinant, Cases)
{
    for (const determinant_case& c : determinant_cases) {
        SCOPED_TRACE(c.what);
        matrix8 a;
        fill(a, c);
        const double d = determinant(a, c.n);
        if (c.tolerance == 0)
            EXPECT_EQ(d, c.expected);
        else
            EXPECT_NEAR(d, c.expected, c.tolerance);
    }
}

TEST(Determinant, FirstAcceptableRowIsNotExchanged)
{
    matrix8 a;
    // The index is a position in the table: the 1e-7 case must stay fifth. An exchange would put 1
    // into a[1][1].
    fill(a, determinant_cases[4]);
    determinant(a, 2);
    EXPECT_EQ(a[1][1], 1e-7);
    EXPECT_EQ(a[1][2], 1.0);
}

TEST(Determinant, LeavesEverythingOutsideTheBlockAlone)
{
    for (const determinant_case& c : determinant_cases) {
        SCOPED_TRACE(c.what);
        matrix8 a;
        fill(a, c);
        determinant(a, c.n);
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 8; ++col)
                if (r == 0 || col == 0 || r > c.n || col > c.n) {
                    EXPECT_EQ(a[r][col], sentinel) << "row " << r << " column " << col;
                }
    }
}

TEST(Determinant, EliminateRowUsesThePassedValues)
{
    matrix8 a = {};
    a[1][1] = 2; a[1][2] = 1;
    a[2][1] = 4; a[2][2] = 3;
    // Multiplier 4 / 2 for both columns, although a[2][1] becomes 0 first.
    eliminate_row(2, 1, a[1][1], a[2][1], a, 2);
    EXPECT_EQ(a[2][1], 0.0);
    EXPECT_EQ(a[2][2], 1.0);
    // And the copies rule even when they differ from the matrix.
    eliminate_row(2, 1, 1.0, 1.0, a, 2);
    // Row 2 was (0, 1); with multiplier 1 / 1 it loses row 1, (2, 1), once.
    EXPECT_EQ(a[2][1], -2.0);
    EXPECT_EQ(a[2][2], 0.0);
}

}  // namespace
