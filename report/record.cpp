/*
 * Builds a conic's text in a fixed buffer, then sends it out in one piece to a stream or to
 * report_file. Both writers clear their buffer, let format_conic add the shared body, and write
 * last. A text that did not fit is marked as cut: the record is then refused, while the stream
 * gets the part that fitted.
 */
#include "report/record.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "host/text_file.h"

void clear_text(record_text& text)
{
    text.length = 0;
    text.cut = 0;
    text.data[0] = '\0';
}

void append_text(record_text& text, const char* format, ...)
{
    if (text.cut)
        return;
    const int room = record_text_size - text.length;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text.data + text.length, static_cast<size_t>(room), format, args);
    va_end(args);
    // room includes the terminator but n does not, so n == room is already too long: at length
    // 8190 room is 2, and one character fits but two do not.
    if (n < 0 || n >= room) {
        text.cut = 1;
        // Drops the partly written piece; with cut set, later appends do nothing, so no shorter
        // piece can follow a gap.
        text.data[text.length] = '\0';
        return;
    }
    text.length += n;
}

const char* conic_name(conic_kind kind)
{
    switch (kind) {
    case conic_kind::parabola:
        return "Parabola";
    case conic_kind::ellipse:
        return "Elipse";
    case conic_kind::hyperbola:
        return "Hiperbole";
    default:
        return "   ";
    }
}

void format_conic(record_text& text, const point_table& points, double A, double B,
                  double C, double D, double E, double F, conic_kind kind)
{
    append_text(text, "\n   P1 = (%5.2f, %5.2f)", points[1].x, points[1].y);
    append_text(text, "\n   P2 = (%5.2f, %5.2f)", points[2].x, points[2].y);
    append_text(text, "\n   P3 = (%5.2f, %5.2f)", points[3].x, points[3].y);
    append_text(text, "\n   P4 = (%5.2f, %5.2f)", points[4].x, points[4].y);
    append_text(text, "\n   P5 = (%5.2f, %5.2f)\n", points[5].x, points[5].y);
    append_text(text, "\nClassificacao: ");
    // No conic and an ellipse without real points leave it empty.
    if (kind == conic_kind::parabola || kind == conic_kind::ellipse || kind == conic_kind::hyperbola)
        append_text(text, "%s", conic_name(kind));
    // The exponents stand in columns 12 and 18, counted from 0, just right of x and y in the next
    // line; change both strings together.
    append_text(text, "\n\n            2     2");
    append_text(text, "\nEquacao: A x + B y  + C xy + D x + E y + F = 0\n");
    append_text(text, "\nonde  A = %11.5f, B = %11.5f, C = %11.5f\n", A, B, C);
    append_text(text, "      D = %11.5f, E = %11.5f, F = %11.5f\n", D, E, F);
}

void write_conic(FILE* out, const point_table& points, double A, double B, double C,
                 double D, double E, double F, conic_kind kind)
{
    static record_text text;
    clear_text(text);
    format_conic(text, points, A, B, C, D, E, F, kind);
    std::fwrite(text.data, 1, static_cast<size_t>(text.length), out);
}

void write_record(const point_table& points, double A, double B, double C, double D,
                  double E, double F, conic_kind kind)
{
    // Static keeps the 8 KB off the stack, but every call shares the buffer, so calls must not
    // overlap.
    static record_text text;
    clear_text(text);
    append_text(text, "\n====== [ Conica N. %" PRId64 " ] ======\n", conic_counter);
    // Advances before the write is tried, so a record that fails still uses up its number.
    ++conic_counter;
    append_text(text, "\nOs 5 pontos utilizados na sua construcao foram:\n");
    format_conic(text, points, A, B, C, D, E, F, kind);
    append_text(text, "\n");

    // Whole or not at all, and on disk before the program goes on, so a run
    // that is killed later keeps every record written so far.
    const int error = text.cut ? EOVERFLOW
                               : host::write_text_whole(report_file, text.data,
                                                            static_cast<size_t>(text.length));
    if (error != 0 && report_error == 0) {
        report_error = error;
        std::printf("\nERRO: o arquivo %s nao pode ser gravado: %s\n", report_file_name,
                    std::strerror(error));
        std::fflush(stdout);
    }
}
