// Types shared by every subsystem and the program-wide values.
#pragma once

#include <cstdint>
#include <cstdio>

// A point of the plane in world units; the world's y axis points up.
struct world_point {
    double x;
    double y;
};

// A point of the graphics screen in pixels, (0, 0) at the top-left corner.
struct pixel_point {
    int16_t x;
    int16_t y;
};

// The five defining points, entries 1 to 5; entry 0 is never used.
typedef world_point point_table[6];
typedef pixel_point pixel_table[6];

// What the fit found; the values are those of the records' kinds.
enum class conic_kind : int16_t {
    none = 0,               // no conic: the five points lie on a line pair
    parabola = 1,
    ellipse = 2,
    hyperbola = 3,
    imaginary_ellipse = 4,  // an ellipse without real points
};

constexpr const char* report_file_name = "zantiro.txt";

extern double angle_step;        // sweep step of the tracing, in degrees
extern int16_t thick_pixels;     // non-zero: curve points are 2 x 2 blocks
extern FILE* report_file;        // receives one record per fitted conic
extern int16_t maxx;             // largest pixel column of the graphics screen
extern int16_t maxy;             // largest pixel row of the graphics screen
extern int16_t marker_colour;
extern int16_t curve_colour;
extern int64_t conic_counter;    // number of the next record; wide so it never wraps
extern int report_error;         // errno value of the first record not written; 0 while all were

// Puts every program-wide value back to its value at program load, so the
// whole program can be run more than once in one process (tests).
void reset_program_values();
