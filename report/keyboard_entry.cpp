#include "report/keyboard_entry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

FILE* entry_input = stdin;

namespace {

constexpr int token_size = 128;

enum read_result { read_value, read_refused, read_end };

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when text[0..len) is a whole number as %f reads it: optional sign,
// digits with an optional point (at least one digit), optional exponent.
bool is_number(const char* text, int len)
{
    int i = 0;
    if (i < len && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < len && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < len && text[i] == '.') {
        ++i;
        while (i < len && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < len && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < len && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exponent_digits = 0;
        while (i < len && is_digit(text[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0)
            return false;
    }
    return i == len;
}

// Checks a token and converts it to a float. A single comma without a point
// stands for the decimal point.
bool convert_token(char* text, int len, float& value)
{
    int commas = 0;
    int points = 0;
    int comma_at = -1;
    for (int i = 0; i < len; ++i) {
        if (text[i] == ',') {
            ++commas;
            comma_at = i;
        } else if (text[i] == '.') {
            ++points;
        }
    }
    if (commas > 1 || (commas == 1 && points > 0))
        return false;
    if (commas == 1)
        text[comma_at] = '.';
    if (!is_number(text, len))
        return false;

    text[len] = '\0';
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end != text + len)
        return false;
    // Overflow is refused; a value too small for a float keeps what strtof gives.
    if (errno == ERANGE && std::isinf(v))
        return false;
    value = v;
    return true;
}

// Reads the next whitespace-separated token as a value.
read_result read_token(float& value)
{
    int c = std::getc(entry_input);
    while (c != EOF && is_blank(c))
        c = std::getc(entry_input);
    if (c == EOF)
        return read_end;

    char text[token_size + 1];
    int len = 0;
    bool too_long = false;
    while (c != EOF && !is_blank(c)) {
        if (len < token_size)
            text[len++] = static_cast<char>(c);
        else
            too_long = true;
        c = std::getc(entry_input);
    }
    // The blank that ended the token stays in the input, so that a refusal
    // discards up to and including that line's end and no further.
    if (c != EOF)
        std::ungetc(c, entry_input);

    if (!too_long && convert_token(text, len, value))
        return read_value;
    return read_refused;
}

void discard_line()
{
    int c = std::getc(entry_input);
    while (c != EOF && c != '\n')
        c = std::getc(entry_input);
}

// Writes the prompt and reads one value, prompting again after every refused
// token. False when the input ended.
bool read_coordinate(const char* prompt, double& out)
{
    for (;;) {
        std::fputs(prompt, stdout);
        std::fflush(stdout);
        float value = 0;
        switch (read_token(value)) {
        case read_value:
            out = static_cast<double>(value);
            return true;
        case read_end:
            return false;
        case read_refused:
            discard_line();
            break;
        }
    }
}

}  // namespace

int16_t read_points_keyboard(point_table& points)
{
    for (int k = 1; k <= 5; ++k) {
        std::printf("\n[ %do. ponto ]", k);
        if (!read_coordinate("\n       Abscissa: ", points[k].x) ||
            !read_coordinate("       Ordenada: ", points[k].y)) {
            std::printf("\nERRO: entrada terminou antes dos 5 pontos\n");
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}
