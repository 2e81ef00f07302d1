// The numbered record of one conic, appended to report_file.
#pragma once

#include <cstdio>

#include "base/program_values.h"

// A record or a summary, built in memory before it is written. The size
// holds the longest one: sixteen values of the largest doubles (over 300
// digits each) and the fixed texts.
constexpr int record_text_size = 8192;
struct record_text {
    char data[record_text_size];
    int length;
    int16_t cut;  // 1 when something did not fit (the text is then incomplete)
};

void clear_text(record_text& text);
// Appends a formatted text.
void append_text(record_text& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends the record to report_file as one whole, or not at all. The first
// record of a run that cannot be written is reported on the text screen and
// its cause kept in report_error; the run goes on.
void write_record(const point_table& points, double A, double B, double C, double D,
                  double E, double F, conic_kind kind);

// Display name of a kind: "Parabola", "Elipse", "Hiperbole", or three blanks.
const char* conic_name(conic_kind kind);

// The points, the kind's name and the equation with its coefficients, as the
// record and the closing summary both write them.
void format_conic(record_text& text, const point_table& points, double A, double B,
                  double C, double D, double E, double F, conic_kind kind);
void write_conic(FILE* out, const point_table& points, double A, double B, double C,
                 double D, double E, double F, conic_kind kind);
