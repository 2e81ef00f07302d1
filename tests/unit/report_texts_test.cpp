/*
 * Checks the exact Portuguese wording of the banner, the conic names and the summary, mostly by
 * capturing standard output and comparing it with literal text. The fixture turns the terminal off
 * and resets the shared program values before and after each test, because conic_counter is global
 * and steers the summary's wording. The expected points and equation come from the worked example,
 * so a change to that text has to be matched there.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/program_values.h"
#include "platform/console.h"
#include "host/terminal.h"
#include "report/console_texts.h"
#include "report/record.h"
#include "worked_example.h"

namespace {

// No terminal, so the banner's key wait returns at once.
class ReportTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the terminal is switched off, so that TearDown can put back the state found
        // here.
        terminal_was_on_ = host::terminal_enabled();
        platform::use_terminal(false);
        reset_program_values();
    }
    void TearDown() override
    {
        platform::use_terminal(terminal_was_on_);
        reset_program_values();
    }
    bool terminal_was_on_ = true;
};

const char* const banner_head =
    "\n\n------------------- ZANTIRO.EXE -----------------------"
    "\nDeterminacao de uma conica que passa por 5 pontos dados"
    "\nTracado com uma reta que gira em torno de um ponto"
    "\n-------------------------------------------------------\n";
const char* const banner_tail = "\n--------- Pressione uma tecla para continuar ----------\n";

TEST_F(ReportTexts, BannerOfEachMode)
{
    struct {
        int16_t mode;
        const char* instructions;
    } const cases[] = {
        {0, "\n Digite a abscissa e a ordenada de cada um dos 5 pontos\n"},
        {1, "\n * Pressione o mouse para definir cada um dos 5 pontos\n"
            "\n * Quaisquer  3  pontos dados nao devem ser colineares\n"
            "\n * Apos a construcao da conica,  um ponto pode ter sua "
            "\n   posicao redefinida com o mouse\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        testing::internal::CaptureStdout();
        show_banner(c.mode);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(banner_head) + c.instructions + banner_tail);
    }
    // Any non-zero button count is mouse mode.
    testing::internal::CaptureStdout();
    show_banner(3);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Pressione o mouse"), std::string::npos);
}

// Measures the expected constant, not live output; BannerOfEachMode ties the two together by exact
// comparison.
TEST_F(ReportTexts, BannerFrameLinesAreFiftyFiveWide)
{
    std::string head = banner_head;
    // Skips the two leading newlines, so that the first search ends at the end of the top frame
    // line.
    size_t start = 2;
    for (int line = 0; line < 4; ++line) {
        const size_t end = head.find('\n', start);
        EXPECT_LE(end - start, 55u) << line;
        // Index 2 is the third line, 50 characters without padding, so it only has to stay within
        // the width.
        if (line != 2) {
            EXPECT_EQ(end - start, 55u) << line;
        }
        start = end + 1;
    }
}

TEST_F(ReportTexts, ConicNames)
{
    // Kinds without a name to print, and the cast values -1 and 5, give three blanks rather than
    // null or an empty string.
    struct {
        conic_kind kind;
        const char* name;
    } const cases[] = {
        {conic_kind::parabola, "Parabola"},
        {conic_kind::ellipse, "Elipse"},
        {conic_kind::hyperbola, "Hiperbole"},
        {conic_kind::none, "   "},
        {conic_kind::imaginary_ellipse, "   "},
        {static_cast<conic_kind>(-1), "   "},
        {static_cast<conic_kind>(5), "   "},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(conic_name(c.kind), c.name) << static_cast<int>(c.kind);
}

// From counter 3 on, the heading speaks of the last conic and a closing line points to
// zantiro.txt. 40000 lies beyond 32767, the int16_t maximum, so a counter cut to 16 bits would
// turn negative here.
TEST_F(ReportTexts, SummaryHeadingDependsOnTheRecordsWritten)
{
    struct {
        int64_t counter;
        const char* heading;
        const char* closing;
    } const cases[] = {
        {1, "\n\nOs 5 pontos utilizados na contrucao da conica foram:\n", ""},
        {2, "\n\nOs 5 pontos utilizados na contrucao da conica foram:\n", ""},
        {3, "\n\nOs 5 pontos utilizados na construcao da ultima conica foram:\n",
         "\nAs zantiro anteriores estao no arquivo zantiro.txt\n"},
        {40000, "\n\nOs 5 pontos utilizados na construcao da ultima conica foram:\n",
         "\nAs zantiro anteriores estao no arquivo zantiro.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        conic_counter = c.counter;
        testing::internal::CaptureStdout();
        show_summary(example_points);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(c.heading) + example_body + c.closing);
        // The summary writes no record.
        EXPECT_EQ(conic_counter, c.counter);
    }
}

// Entry 0 of the table is a filler; P1 is entry 1. The label must be followed directly by the line
// break, without the three blanks conic_name gives.
TEST_F(ReportTexts, SummaryOfNoConicShowsNoName)
{
    // P1, P2 and P3 on one line: a degenerate conic.
    const point_table points = {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}};
    testing::internal::CaptureStdout();
    show_summary(points);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\nClassificacao: \n\n            2     2\n"), std::string::npos) << out;
}

}  // namespace
