#include "report/keyboard_entry.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "report/shown_token.h"

FILE* entry_input = stdin;

namespace {

// Significant digits kept of a typed number. Any value halfway between two
// floats has fewer, so with one more digit standing for whatever was dropped
// the conversion rounds exactly as it would with every digit.
constexpr int kept_digits = 128;
// Where the typed exponent and the digits' place counter stop growing: no
// input reaches it (that takes 2^62 characters), and sums of the two stay
// within 64 bits.
constexpr long long count_limit = 1LL << 62;
// The power of ten handed to strtof is cut to this: with at most
// kept_digits + 1 digits before it, any power beyond gives 0 or overflows.
constexpr long long power_limit = 1000000;

enum read_result { read_value, read_refused, read_end };

enum number_part { at_start, in_mantissa, after_e, after_exponent_sign, in_exponent };

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A token being read, checked a character at a time: optional sign, digits
// with at most one decimal point or decimal comma (at least one digit), an
// optional exponent. The number is kept as its significant digits and a
// power of ten in saturating 64-bit counters, so that it reads as strtof
// reads the whole text however many digits it has and whatever its exponent.
struct number_reader {
    number_part part;
    bool valid;
    bool negative;
    int separators;
    bool has_digit;  // in the mantissa
    bool exponent_negative;
    long long exponent;  // as typed, saturated at count_limit
    long long shift;     // power of ten of the last kept digit's place, saturated
    char digits[kept_digits];
    int kept;
    bool dropped_nonzero;
};

void start_number(number_reader& r)
{
    r = number_reader{};
    r.part = at_start;
    r.valid = true;
}

void shift_down(number_reader& r)
{
    if (r.shift > -count_limit)
        --r.shift;
}

void take_mantissa_digit(number_reader& r, int c)
{
    r.has_digit = true;
    const bool fraction = r.separators > 0;
    if (r.kept == 0 && c == '0') {
        if (fraction)
            shift_down(r);  // a leading zero after the point
        return;
    }
    if (r.kept < kept_digits) {
        r.digits[r.kept++] = static_cast<char>(c);
        if (fraction)
            shift_down(r);
        return;
    }
    if (!fraction && r.shift < count_limit)
        ++r.shift;  // a dropped digit before the point still holds a place
    if (c != '0')
        r.dropped_nonzero = true;
}

void take_char(number_reader& r, int c)
{
    if (!r.valid)
        return;
    switch (r.part) {
    case at_start:
        r.part = in_mantissa;
        if (c == '+' || c == '-') {
            r.negative = c == '-';
            return;
        }
        [[fallthrough]];
    case in_mantissa:
        if (is_digit(c)) {
            take_mantissa_digit(r, c);
        } else if (c == '.' || c == ',') {
            r.valid = ++r.separators == 1;
        } else if ((c == 'e' || c == 'E') && r.has_digit) {
            r.part = after_e;
        } else {
            r.valid = false;
        }
        return;
    case after_e:
        if (c == '+' || c == '-') {
            r.exponent_negative = c == '-';
            r.part = after_exponent_sign;
            return;
        }
        [[fallthrough]];
    case after_exponent_sign:
    case in_exponent:
        r.part = in_exponent;
        if (!is_digit(c)) {
            r.valid = false;
            return;
        }
        r.exponent = r.exponent > (count_limit - 9) / 10 ? count_limit : r.exponent * 10 + (c - '0');
        return;
    }
}

// Converts a complete token to a float, and exact to the number typed (or
// the float, see exact_from_decimal): false when it is not a number or lies
// beyond the float range. A value too small keeps what strtof gives.
bool finish_number(const number_reader& r, float& value, exact_value& exact)
{
    if (!r.valid || !r.has_digit || r.part == after_e || r.part == after_exponent_sign)
        return false;
    // Sign, the kept digits, one more for what was dropped, the exponent.
    char text[kept_digits + 32];
    int len = 0;
    if (r.negative)
        text[len++] = '-';
    long long power = r.shift + (r.exponent_negative ? -r.exponent : r.exponent);
    if (r.kept == 0) {
        text[len++] = '0';
        power = 0;
    }
    for (int i = 0; i < r.kept; ++i)
        text[len++] = r.digits[i];
    if (r.dropped_nonzero) {
        text[len++] = '1';
        --power;
    }
    power = std::clamp(power, -power_limit, power_limit);
    std::snprintf(text + len, sizeof text - static_cast<size_t>(len), "e%lld", power);

    errno = 0;
    const float v = std::strtof(text, nullptr);
    if (errno == ERANGE && std::isinf(v))
        return false;
    value = v;
    const long long typed_power = r.shift + (r.exponent_negative ? -r.exponent : r.exponent);
    exact = exact_from_decimal(r.digits, r.kept, typed_power, r.negative, r.dropped_nonzero, v);
    return true;
}

// The next character typed. Only this thread reads the stream, so it goes
// without the stream's lock: a number may have billions of digits.
int next_char()
{
    return getc_unlocked(entry_input);
}

// Reads the next whitespace-separated token as a value; shown receives its
// first characters as a message shows them.
read_result read_token(float& value, exact_value& exact, char (&shown)[shown_bytes + 1])
{
    int c = next_char();
    while (c != EOF && is_blank(c))
        c = next_char();
    if (c == EOF)
        return read_end;

    number_reader number;
    start_number(number);
    char raw[shown_bytes];
    int shown_len = 0;
    while (c != EOF && !is_blank(c)) {
        if (shown_len < shown_bytes)
            raw[shown_len++] = static_cast<char>(c);
        take_char(number, c);
        c = next_char();
    }
    show_token(raw, static_cast<size_t>(shown_len), shown);
    // The blank that ended the token stays in the input, so that a refusal
    // discards up to and including that line's end and no further.
    if (c != EOF)
        std::ungetc(c, entry_input);

    return finish_number(number, value, exact) ? read_value : read_refused;
}

void discard_line()
{
    int c = next_char();
    while (c != EOF && c != '\n')
        c = next_char();
}

// Somebody types the values and can answer a refusal.
bool typed_at_terminal()
{
    const int fd = fileno(entry_input);
    return fd >= 0 && isatty(fd);
}

// Writes the prompt and reads one value. At a terminal every refused token
// is asked again; from a file or a pipe nobody could answer, so the first
// refused token ends the entry. False when the entry ends (its message out).
bool read_coordinate(const char* prompt, double& out, exact_value& exact)
{
    for (;;) {
        std::fputs(prompt, stdout);
        std::fflush(stdout);
        float value = 0;
        char shown[shown_bytes + 1];
        switch (read_token(value, exact, shown)) {
        case read_value:
            out = static_cast<double>(value);
            return true;
        case read_end:
            std::printf("\nERRO: entrada terminou antes dos 5 pontos\n");
            std::fflush(stdout);
            return false;
        case read_refused:
            if (!typed_at_terminal()) {
                std::printf("\nERRO: valor invalido na entrada: %s\n", shown);
                std::fflush(stdout);
                return false;
            }
            discard_line();
            // One line before the prompt comes back (which may begin one).
            std::printf("valor invalido: %s; digite um numero%s", shown, prompt[0] == '\n' ? "" : "\n");
            break;
        }
    }
}

}  // namespace

int16_t read_points_keyboard(point_table& points, exact_point_table* exact)
{
    static exact_point_table unused;
    exact_point_table& typed = exact != nullptr ? *exact : unused;
    for (int k = 1; k <= 5; ++k) {
        std::printf("\n[ %do. ponto ]", k);
        if (!read_coordinate("\n       Abscissa: ", points[k].x, typed[k].x) ||
            !read_coordinate("       Ordenada: ", points[k].y, typed[k].y))
            return 0;
    }
    return 1;
}
