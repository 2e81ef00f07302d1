/*
 * Turns six coefficients into a line of text and draws it on a black box, broken into at most four
 * pieces. break_text decides the pieces for both equation_line_box and draw_equation_line; the two
 * must give it the same room, or the text would not match its box. The pieces are pointers and
 * lengths into the caller's text, so each is copied out before it is measured or drawn.
 */
#include "overlay/equation_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "overlay/drawing.h"
#include "platform/font8x8.h"
#include "report/record.h"

namespace overlay {

namespace {

// The magnitude rounded to five decimals, trailing zeros (and a bare point)
// dropped: "0.5", "1", "0.12345"; "0" when it rounds to zero.
void magnitude_text(double v, char* out, size_t size)
{
    std::snprintf(out, size, "%.5f", std::fabs(v));
    char* end = out + std::strlen(out);
    // The point ends the stripping, so 10.00000 becomes 10 and not 1, while 0.50000 becomes 0.5.
    while (end > out && end[-1] == '0')
        --end;
    if (end > out && end[-1] == '.')
        --end;
    *end = '\0';
}

void append(char* out, size_t size, const char* text)
{
    const size_t used = std::strlen(out);
    // Text that does not fit is cut, and the string stays terminated.
    if (used + 1 < size)
        std::snprintf(out + used, size - used, "%s", text);
}

// The text is drawn 8 x 16, with this much room around it in its box.
constexpr int tall = 2;
constexpr int padding = 4;
constexpr int line_height = platform::glyph_height * tall + 2;

// The line breaks between terms (before " + " or " - ") where it is wider
// than the area: the start of each piece in starts, their count returned.
constexpr int max_pieces = 4;
// With 8 characters to a line, "ab + cd - e" gives "ab + cd" and "- e": the space at the break is
// dropped. A piece without a break that fits is cut at the full width, and text left after four
// pieces is not returned.
int break_text(const char* text, int room, const char** starts, int* lengths)
{
    const int per_line = room / platform::glyph_width;
    int count = 0;
    const char* piece = text;
    while (*piece != '\0' && count < max_pieces) {
        // Characters (a "²" is one) and the last break that still fits.
        const char* p = piece;
        const char* fits = nullptr;
        int chars = 0;
        while (*p != '\0' && chars < per_line) {
            if (p != piece && p[0] == ' ' && (p[1] == '+' || p[1] == '-') && p[2] == ' ')
                fits = p;
            p += static_cast<unsigned char>(*p) == 0xC2 ? 2 : 1;
            ++chars;
        }
        const char* end = *p == '\0' || fits == nullptr ? p : fits;
        starts[count] = piece;
        lengths[count] = static_cast<int>(end - piece);
        ++count;
        piece = *end == ' ' ? end + 1 : end;
    }
    return count;
}

}  // namespace

void format_equation_line(const conic_equation& e, char* out, size_t size)
{
    static const char* const variables[6] = {"x\xC2\xB2", "y\xC2\xB2", "xy", "x", "y", ""};
    const double values[6] = {e.A, e.B, e.C, e.D, e.E, e.F};
    const bool named = e.kind == conic_kind::parabola || e.kind == conic_kind::ellipse ||
                       e.kind == conic_kind::hyperbola;
    std::snprintf(out, size, "%s:", named ? conic_name(e.kind) : "Conica");
    bool first = true;
    for (int i = 0; i < 6; ++i) {
        char number[48];
        magnitude_text(values[i], number, sizeof number);
        // The rounded text decides, not the value: 0.000004 is left out, and -0.999999 counts as
        // -1.
        if (std::strcmp(number, "0") == 0)
            continue;
        const bool negative = values[i] < 0;
        // The first sign sits against its term; later ones stand between spaces, where break_text
        // can break. A = 1, E = -1, F = 0.5 and zeros elsewhere give "x² - y + 0.5 = 0" after the
        // name.
        append(out, size, first ? (negative ? " -" : " ") : (negative ? " - " : " + "));
        if (std::strcmp(number, "1") != 0 || variables[i][0] == '\0')
            append(out, size, number);
        append(out, size, variables[i]);
        first = false;
    }
    // When no term was written, the left side is a plain 0.
    append(out, size, first ? " 0 = 0" : " = 0");
}

screen_rect equation_line_box(const char* text, const screen_rect& area)
{
    const char* starts[max_pieces];
    int lengths[max_pieces];
    const int room = area.right - area.left + 1 - 2 * padding;
    const int count = break_text(text, room, starts, lengths);
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        char piece[equation_text_size];
        std::snprintf(piece, sizeof piece, "%.*s", lengths[i], starts[i]);
        const int w = text_width(piece);
        widest = w > widest ? w : widest;
    }
    // Edges are inclusive and the last line needs no gap below it, hence the 3: one line takes 4 +
    // 16 + 4 = 24 rows, two take 42.
    return screen_rect{area.left, area.top, area.left + widest + 2 * padding - 1,
                       area.top + count * line_height + 2 * padding - 3};
}

void draw_equation_line(const plane_target& on, const char* text, uint8_t colour, const screen_rect& area)
{
    const screen_rect box = equation_line_box(text, area);
    fill_box(on, box, 0);
    const char* starts[max_pieces];
    int lengths[max_pieces];
    const int count = break_text(text, area.right - area.left + 1 - 2 * padding, starts, lengths);
    for (int i = 0; i < count; ++i) {
        char piece[equation_text_size];
        std::snprintf(piece, sizeof piece, "%.*s", lengths[i], starts[i]);
        draw_text(on, box.left + padding, box.top + padding + i * line_height, piece, colour, tall, false);
    }
}

}  // namespace overlay
