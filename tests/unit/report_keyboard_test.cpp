// GMP gives the exact expectations of long numbers; the page's build has no
// GMP and leaves that test out.
#if __has_include(<gmpxx.h>)
#include <gmpxx.h>
#define ZANTIRO_HAS_GMP 1
#endif
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "report/keyboard_entry.h"
#include "worked_example.h"

namespace {

struct entry_result {
    int16_t status;
    std::string out;
    point_table points;
};

// Feeds the input through a real pipe, closed after it so the input ends.
entry_result type_in(const std::string& input)
{
    FILE* in = input_pipe(input);
    EXPECT_NE(in, nullptr);
    entry_input = in;

    entry_result r{};
    for (auto& p : r.points)
        p = {-999, -999};
    testing::internal::CaptureStdout();
    r.status = read_points_keyboard(r.points);
    r.out = testing::internal::GetCapturedStdout();
    entry_input = stdin;
    std::fclose(in);
    return r;
}

// Types the input at a terminal (a pty, line by line without echo), then
// ends it as Ctrl-D does.
entry_result type_at_terminal(const std::string& input)
{
    entry_result r{};
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pty";
        return r;
    }
    struct termios t;
    tcgetattr(slave, &t);
    t.c_lflag |= ICANON;
    t.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    tcsetattr(slave, TCSANOW, &t);
    const std::string typed = input + "\x04\x04";
    EXPECT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    entry_input = fdopen(slave, "r");

    for (auto& p : r.points)
        p = {-999, -999};
    testing::internal::CaptureStdout();
    r.status = read_points_keyboard(r.points);
    r.out = testing::internal::GetCapturedStdout();
    std::fclose(entry_input);
    entry_input = stdin;
    close(master);
    return r;
}

const char* const abscissa = "\n       Abscissa: ";
const char* const ordinate = "       Ordenada: ";

// At a terminal, the line that answers a refused token before its prompt
// comes back; the abscissa's prompt begins a line of its own.
std::string refusal(const std::string& shown, bool at_ordinate)
{
    return "valor invalido: " + shown + "; digite um numero" + (at_ordinate ? "\n" : "");
}

// The prompts of the whole entry; refused[i]: the tokens refused (as shown)
// at the i-th value, each answered before that value's prompt comes back.
std::string prompts(const std::vector<std::vector<std::string>>& refused = {})
{
    std::string out;
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0)
            out += "\n[ " + std::to_string(i / 2 + 1) + "o. ponto ]";
        out += i % 2 == 0 ? abscissa : ordinate;
        if (static_cast<size_t>(i) < refused.size())
            for (const std::string& shown : refused[static_cast<size_t>(i)])
                out += refusal(shown, i % 2 == 1) + (i % 2 == 0 ? abscissa : ordinate);
    }
    return out;
}

void expect_points(const point_table& points, const double (&values)[10])
{
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(points[k].x, values[2 * k - 2]) << "x of P" << k;
        EXPECT_EQ(points[k].y, values[2 * k - 1]) << "y of P" << k;
    }
}

TEST(ReportKeyboard, AcceptedInputLayoutsAndSyntax)
{
    struct {
        const char* input;
        double values[10];
    } const cases[] = {
        {"-2 0\n-2 1\n0 -2\n0 1\n1 -2\n", {-2, 0, -2, 1, 0, -2, 0, 1, 1, -2}},
        {"1 2 3\n\n  4\t5\n6 7 8 9\r\n10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"1,5 -0,25 ,5 3, 1.5 +2 -.5 7. 1e2 -2.5E-1\n",
         {1.5, -0.25, 0.5, 3, 1.5, 2, -0.5, 7, 100, -0.25}},
        // Single precision, widened.
        {"0.1 1.1 -6.4 2.5 3.4e38 1e-50 0 0 0 0\n",
         {0.1f, 1.1f, -6.4f, 2.5f, 3.4e38f, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const entry_result r = type_in(c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, prompts());
        expect_points(r.points, c.values);
    }
    EXPECT_NE(static_cast<double>(0.1f), 0.1);
}

TEST(ReportKeyboard, AtATerminalARefusedTokenDiscardsItsLineAndPromptsAgain)
{
    const std::string long_token(300, '1');  // beyond the float range
    const char* const bad[] = {
        "abc", "1.5x", "1,2,3", "1,5.0", "nan", "inf", "-infinity", "0x1p3", "1e39", "-1e39",
        "e5", "1e", "+", ".", ",", "1..2", long_token.c_str(),
    };
    const double values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const char* token : bad) {
        SCOPED_TRACE(std::string(token).substr(0, 20));
        const std::vector<std::vector<std::string>> first_again = {{std::string(token).substr(0, 40)}};
        // The rest of the line goes with the refused token ...
        entry_result r = type_at_terminal(std::string(token) + " 77 88\n1 2 3 4 5\n6 7 8 9 10\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, prompts(first_again));
        expect_points(r.points, values);
        // ... but a token at the end of its line leaves the next line alone.
        r = type_at_terminal(std::string(token) + "\n1 2 3 4 5\n6 7 8 9 10\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, prompts(first_again));
        expect_points(r.points, values);
    }
}

TEST(ReportKeyboard, AtATerminalARefusalAtAnOrdinateRepeatsThatPrompt)
{
    const entry_result r = type_at_terminal("1 2\n3 x y\nz\n4 5 6 7 8 9 10\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, prompts({{}, {}, {}, {"x", "z"}}));
    const double values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    expect_points(r.points, values);
}

TEST(ReportKeyboard, InputEndingEarlyIsReported)
{
    const char* const message = "\nERRO: entrada terminou antes dos 5 pontos\n";
    struct {
        const char* input;
        const char* out;
    } const cases[] = {
        {"", "\n[ 1o. ponto ]\n       Abscissa: "},
        {"  \n\n", "\n[ 1o. ponto ]\n       Abscissa: "},
        {"1 2 3", "\n[ 1o. ponto ]\n       Abscissa:        Ordenada: "
                  "\n[ 2o. ponto ]\n       Abscissa:        Ordenada: "},
        {"1 2 3 4 5 6 7 8 9 ",
         "\n[ 1o. ponto ]\n       Abscissa:        Ordenada: "
         "\n[ 2o. ponto ]\n       Abscissa:        Ordenada: "
         "\n[ 3o. ponto ]\n       Abscissa:        Ordenada: "
         "\n[ 4o. ponto ]\n       Abscissa:        Ordenada: "
         "\n[ 5o. ponto ]\n       Abscissa:        Ordenada: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const entry_result r = type_in(c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(c.out) + message);
    }
    // At a terminal, also after a refused token.
    const entry_result r = type_at_terminal("1 abc");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\n[ 1o. ponto ]\n       Abscissa:        Ordenada: " + refusal("abc", true) +
                         "       Ordenada: " + message);
}

// From a file or a pipe nobody can answer a refusal: the first refused token
// ends the entry, named in the message as read (at most 40 characters).
TEST(ReportKeyboard, NotAtATerminalTheFirstRefusedTokenEndsTheEntry)
{
    const std::string long_token(5000, '7');
    struct {
        const char* input;
        const char* out;
        const char* shown;
    } const cases[] = {
        {"abc 1 2 3 4 5 6 7 8 9 10\n", "\n[ 1o. ponto ]\n       Abscissa: ", "abc"},
        {"1 2\n3 1,2,3\n", "\n[ 1o. ponto ]\n       Abscissa:        Ordenada: "
                            "\n[ 2o. ponto ]\n       Abscissa:        Ordenada: ", "1,2,3"},
        {"1 1e39\n", "\n[ 1o. ponto ]\n       Abscissa:        Ordenada: ", "1e39"},
        {"1 2 3 4 5 6 7 8 9 10x\n", nullptr, "10x"},
        {long_token.c_str(), "\n[ 1o. ponto ]\n       Abscissa: ", "7777777777777777777777777777777777777777"},
        // A title and a clear screen for the terminal, shown harmless.
        {"\033]0;PWNED\007\033[2J 0\n", "\n[ 1o. ponto ]\n       Abscissa: ", "?]0;PWNED??[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input).substr(0, 20));
        const entry_result r = type_in(c.input);
        EXPECT_EQ(r.status, 0);
        const std::string out = c.out != nullptr ? c.out : prompts();
        EXPECT_EQ(r.out, out + "\nERRO: valor invalido na entrada: " + c.shown + "\n");
    }
}

// What a message shows of a token: well-formed UTF-8 as it is, controls and
// ill-formed bytes as '?', at most 40 characters, so that no token can move,
// retitle or clear the terminal or the page.
TEST(ReportKeyboard, ShownTokensHoldNoControlsAndOnlyWellFormedUtf8)
{
    std::string forty_two_e_acute;
    for (int i = 0; i < 42; ++i)
        forty_two_e_acute += "\xC3\xA9";
    const std::string e_acute_forty = forty_two_e_acute.substr(0, 80);
    struct {
        std::string token;
        std::string shown;
    } const cases[] = {
        {"abc", "abc"},
        {"\x1b[2J\x07\x7f\x01x", "?[2J???x"},
        {std::string("a\0b", 3), "a?b"},
        {"\xC2\x9B" "31m\xC2\x85", "?31m?"},          // C1 controls (CSI, NEL)
        {"\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", "\xC2\xA0\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {"\x80\xBF", "??"},                           // lone continuation bytes
        {"\xC0\xAF\xE0\x80\xAF", "?????"},             // overlong forms
        {"\xED\xA0\x80", "???"},                       // a surrogate
        {"\xF4\x90\x80\x80\xF5\xFF", "??????"},         // beyond U+10FFFF
        {"\xE2\x82", "??"},                             // cut short
        {"\xE2\x82x", "??x"},
        {forty_two_e_acute, e_acute_forty},
        {std::string(41, '\x1b'), std::string(40, '?')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const entry_result r = type_in(c.token + "\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "\n[ 1o. ponto ]\n       Abscissa: \nERRO: valor invalido na entrada: " + c.shown + "\n");
    }
}

TEST(ReportKeyboard, AtATerminalARefusedTokenIsShownWithoutItsControls)
{
    const entry_result r = type_at_terminal("\x1b]0;x\x07\n1 2 3 4 5 6 7 8 9 10\n");
    EXPECT_EQ(r.out, prompts({{"?]0;x?"}}));
}

#ifdef ZANTIRO_HAS_GMP
// A stream of this text from a temporary file: more than a pipe holds.
FILE* input_file(const std::string& input)
{
    FILE* f = std::tmpfile();
    if (f == nullptr || std::fwrite(input.data(), 1, input.size(), f) != input.size()) {
        ADD_FAILURE() << "no temporary file";
        return f;
    }
    std::rewind(f);
    return f;
}

// The integer nearest to q (q is never halfway in these tests), exactly.
double nearest_integer(const mpq_class& q)
{
    const mpq_class up = q + mpq_class(1, 2);
    const mpz_class n = up.get_num() / up.get_den();
    return n.get_d();
}

// However many digits a number has, it reads as the float nearest to the
// whole text's exact value.
TEST(ReportKeyboard, LongNumbersReadAsTheirWholeText)
{
    const std::string halfway_above_one = "1.000000059604644775390625";  // 1 + 2^-24
    mpz_class ten39;
    mpz_ui_pow_ui(ten39.get_mpz_t(), 10, 39);
    const struct {
        std::string text;
        double want;
    } cases[] = {
        {std::string(128, '0') + "1", 1},
        {std::string(300, '0') + "2.5", 2.5},
        {"1" + std::string(200, '0') + "e-200", 1},
        {"0." + std::string(200, '0') + "3e201", 3},
        // -(10^10 - 10^-140): 10^10 = 9765625 * 2^10 is a float.
        {"-" + std::string(150, '9') + "e-140", -1e10},
        // Halfway between 1 and 1 + 2^-23: to the even one, 1; a digit beyond
        // the half, however far, rounds up.
        {halfway_above_one, 1},
        {halfway_above_one + std::string(150, '0') + "1", 1 + std::ldexp(1.0, -23)},
        // 2^-149 written out, the smallest subnormal float.
        {"0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125",
         std::ldexp(1.0, -149)},
        {"1e0000000000000000000000000000000000002", 100},
        // Exponents beyond a million, offset by as many digits: 10^9 (a
        // float, 1953125 * 2^9), 0.1 (24 bits from 2^-4 down: the nearest
        // multiple of 2^-27) and -(1 - 10^-10000000) / 3 * 10^-39 (a
        // subnormal: the nearest multiple of 2^-149; the tiny difference
        // cannot reach a halfway point).
        {"0." + std::string(10000000, '0') + "1e10000010", 1e9},
        {"1" + std::string(10000000, '0') + "e-10000001",
         std::ldexp(nearest_integer(mpq_class(mpz_class(1) << 27, 10)), -27)},
        {"-" + std::string(10000000, '3') + "e-10000039",
         -std::ldexp(nearest_integer(mpq_class(mpz_class(1) << 149, 3 * ten39)), -149)},
        {"1e-99999999999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        const std::string input = c.text + "\n0 0 0 0 0 0 0 0\n" + c.text + "\n";
        FILE* in = input_file(input);
        ASSERT_NE(in, nullptr);
        entry_input = in;
        point_table points{};
        testing::internal::CaptureStdout();
        const int16_t status = read_points_keyboard(points);
        const std::string out = testing::internal::GetCapturedStdout();
        entry_input = stdin;
        std::fclose(in);
        ASSERT_EQ(status, 1) << out;
        EXPECT_EQ(points[1].x, c.want);
        EXPECT_EQ(points[5].y, c.want);
        EXPECT_FALSE(std::signbit(points[1].x) && c.want == 0) << "negative zero";
    }
}

#endif

// A number typed as "0." and more zeros than an int counts, then
// "1e<zeros + 8>" and nine more values, made up as the reader asks for it.
struct zeros_stream {
    long long zeros;
    long long at;  // characters given so far
    std::string head, tail;
};

ssize_t read_zeros(void* cookie, char* buf, size_t size)
{
    zeros_stream& z = *static_cast<zeros_stream*>(cookie);
    const long long head = static_cast<long long>(z.head.size());
    const long long total = head + z.zeros + static_cast<long long>(z.tail.size());
    size_t n = 0;
    while (n < size && z.at < total) {
        if (z.at < head) {
            buf[n++] = z.head[static_cast<size_t>(z.at++)];
        } else if (z.at < head + z.zeros) {
            const size_t run = static_cast<size_t>(std::min<long long>(
                static_cast<long long>(size - n), head + z.zeros - z.at));
            std::memset(buf + n, '0', run);
            n += run;
            z.at += static_cast<long long>(run);
        } else {
            buf[n++] = z.tail[static_cast<size_t>(z.at++ - head - z.zeros)];
        }
    }
    return static_cast<ssize_t>(n);
}

TEST(ReportKeyboard, MoreDigitsThanAnIntCounts)
{
    zeros_stream z;
    z.zeros = (1LL << 31) + 5;
    z.at = 0;
    z.head = "0.";
    // 0.(zeros)1 times 10^(zeros + 8) is 10^7.
    z.tail = "1e" + std::to_string(z.zeros + 8) + " 2 3 4 5 6 7 8 9 10\n";
    cookie_io_functions_t io = {};
    io.read = read_zeros;
    FILE* in = fopencookie(&z, "r", io);
    ASSERT_NE(in, nullptr);
    static char buffer[1 << 16];
    std::setvbuf(in, buffer, _IOFBF, sizeof buffer);
    entry_input = in;
    point_table points{};
    testing::internal::CaptureStdout();
    const int16_t status = read_points_keyboard(points);
    const std::string out = testing::internal::GetCapturedStdout();
    entry_input = stdin;
    std::fclose(in);
    ASSERT_EQ(status, 1) << out.substr(0, 300);
    EXPECT_EQ(points[1].x, 1e7);  // 78125 * 2^7, a float
    EXPECT_EQ(points[5].y, 10);
}

}  // namespace
