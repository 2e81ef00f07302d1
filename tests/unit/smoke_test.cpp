/*
 * Pins the start values that reset_program_values gives four shared program variables.
 */
#include <gtest/gtest.h>
#include "base/program_values.h"
TEST(ProgramValues, StartAtTheirLoadValues)
{
    reset_program_values();
    EXPECT_EQ(angle_step, 0.01);
    EXPECT_EQ(conic_counter, 1);
    EXPECT_EQ(marker_colour, 14);
    EXPECT_EQ(curve_colour, 4);
}
