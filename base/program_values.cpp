/*
 * Holds the program-wide values and restores them, with the standard palette, to the same numbers
 * as their initialisers.
 */
#include "base/program_values.h"

#include "base/palette.h"

double angle_step = 0.01;
int16_t thick_pixels = 0;
FILE* report_file = nullptr;
int16_t maxx = 0;
int16_t maxy = 0;
int16_t marker_colour = 14;
int16_t curve_colour = 4;
int64_t conic_counter = 1;
int report_error = 0;

void reset_program_values()
{
    angle_step = 0.01;
    thick_pixels = 0;
    // Clears the pointer without closing the file.
    report_file = nullptr;
    maxx = 0;
    maxy = 0;
    marker_colour = 14;
    curve_colour = 4;
    conic_counter = 1;
    report_error = 0;
    use_projector_palette(false);
}
