/*
 * Runs the whole program with the five points fed as typed input, and checks what it leaves
 * behind: exit status, console text, report file and the frames shown on the headless display.
 * Input is read to its end before graphics start, so bad input must fail with no frame presented,
 * while a refused window fails only after all the prompts. Expected console text is compared from
 * the end of the output, which also proves that nothing follows it.
 */
#include "run_harness.h"

static std::string prompts()
{
    // The prompts follow one another with no values between them, because the typed input is not
    // echoed into the captured output.
    std::string s;
    for (int k = 1; k <= 5; ++k)
        s += "\n[ " + std::to_string(k) + "o. ponto ]\n       Abscissa:        Ordenada: ";
    return s;
}

static const std::string ellipse_summary =
    "\n\nOs 5 pontos utilizados na contrucao da conica foram:\n" + example_body;

using KeyboardRun = WholeRun;

TEST_F(KeyboardRun, TypedPointsGiveThePictureTheRecordAndTheSummary)
{
    // The picture stays up until a key arrives; this one, at 5000 ms, lets the run go on to the
    // summary.
    display.key(5000);
    run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
    // The literal length counts the carriage returns too, and does not depend on the helpers that
    // build the expected record.
    EXPECT_EQ(r.report.size(), 420u);

    const std::string banner_start = "\n\n------------------- ZANTIRO.EXE -----------------------";
    EXPECT_EQ(r.out.substr(0, banner_start.size()), banner_start);
    const std::string rest = "\n Digite a abscissa e a ordenada de cada um dos 5 pontos\n"
                             "\n--------- Pressione uma tecla para continuar ----------\n" +
                             prompts() + ellipse_summary;
    // Without this guard a shorter output would make the unsigned subtraction below wrap round,
    // and substr would throw instead of the test failing cleanly.
    ASSERT_GE(r.out.size(), rest.size());
    EXPECT_EQ(r.out.substr(r.out.size() - rest.size()), rest);

    // The picture shown while the program waited for the key.
    EXPECT_FALSE(display.is_open());
    // The display is closed by now, so the picture is read from the last frame it kept.
    const std::vector<uint8_t>& frame = display.last_frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    auto at = [&](int x, int y) { return frame[y * 640 + x]; };

    // Only the '#' pixels are compared: the curve may run through the hole or past the corners,
    // but must leave the ring itself yellow.
    const char* ring[7] = {"..###..", ".#####.", "##...##", "##...##", "##...##", ".#####.", "..###.."};
    // Pixel = (320 + 50x, 200 - 50y), so the point (1, -2) is centred on (370, 300).
    const int centres[5][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300}};
    for (const auto& c : centres)
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (ring[dy + 3][dx + 3] == '#') {
                    EXPECT_EQ(at(c[0] + dx, c[1] + dy), 14) << c[0] + dx << "," << c[1] + dy;
                }

    int curve = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int colour = at(x, y);
            ASSERT_TRUE(colour == 0 || colour == 4 || colour == 14) << x << "," << y;
            // The plot area ends at row 455; in a keyboard run the rows below it stay black.
            if (y > 455) {
                ASSERT_EQ(colour, 0) << "status bar at " << x << "," << y;
            }
            curve += colour == 4;
        }
    // A picture with no curve would pass every check in the loop, so a least number of red pixels
    // is asked for.
    EXPECT_GT(curve, 500);
}

TEST_F(KeyboardRun, RefusedWindowGivesTheGraphicsErrorAfterTheTyping)
{
    host::headless_display refusing(true, false);  // a window system that refuses the window
    host::use_display(&refusing);
    run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 1);
    // The prompts belong to the tail: they show that all five points were asked for before the
    // window was refused.
    const std::string tail = prompts() + "\n\nERRO: Nao foi possivel mudar para o modo grafico\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.report, "");
    // access returns 0 when the file exists, so a run that fails here still leaves its report
    // file.
    EXPECT_EQ(access("zantiro.txt", F_OK), 0) << "the report file is created empty";
}

TEST_F(KeyboardRun, InputEndingEarlyEndsWithoutGraphics)
{
    // P1 is complete, (1, 2), but P2 has only its abscissa, 3.
    run_result r = run({"zantiro", "0.01", "0", "k"}, "1 2\n3");
    EXPECT_EQ(r.status, 1);
    const std::string tail = "\nERRO: entrada terminou antes dos 5 pontos\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("Classificacao"), std::string::npos);
    EXPECT_EQ(display.frames_presented(), 0);
    EXPECT_EQ(r.report, "");
}

TEST_F(KeyboardRun, RefusedValueFromAPipeEndsTheRunBeforeGraphics)
{
    run_result r = run({"zantiro", "0.01", "0", "k"}, "-2 0\n-2 um\n0 -2\n0 1\n1 -2\n");
    EXPECT_EQ(r.status, 1);
    // The word stands where the second ordinate belongs. The error follows that prompt directly,
    // so the valid points after it are never asked for.
    const std::string tail = "\n[ 2o. ponto ]\n       Abscissa:        Ordenada: "
                             "\nERRO: valor invalido na entrada: um\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(display.frames_presented(), 0);
    EXPECT_EQ(r.report, "");
}

// Typed coordinates near the float maximum: the fit is exact whatever the
// magnitudes, so each is recorded with its kind (the corners' case has three
// points on a line: a line pair, no kind) and no infinity or NaN shows.
TEST_F(KeyboardRun, CoordinatesNearTheFloatMaximum)
{
    // The squares, about 1.2e77 for 3.4e38, are far beyond a float. The first case is nearly a
    // circle: 2.4² + 2.4² = 11.52 against 3.4² = 11.56. The second has three points on y = 3.4e38
    // and two on y = -3.4e38.
    const struct {
        const char* typed;
        const char* kind;
    } cases[] = {
        {"3.4e38 0 0 3.4e38 -3.4e38 0 0 -3.4e38 2.4e38 2.4e38", "Elipse"},
        {"3.4e38 3.4e38 -3.4e38 3.4e38 3.4e38 -3.4e38 -3.4e38 -3.4e38 1e38 3.4e38", ""},
        {"1e38 1e38 2e38 3e38 -3e38 1e38 3.4e38 -2e38 -1e38 -3.4e38", "Hiperbole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        display.key(5000);
        const run_result r = run({"zantiro", "1", "0", "k"}, c.typed);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
        EXPECT_NE(r.report.find("Conica N. 1 "), std::string::npos);
        // With an empty kind the text sought is the label followed at once by the line end, so any
        // name printed there fails the case.
        EXPECT_NE(r.out.find(std::string("\nClassificacao: ") + c.kind + "\n"), std::string::npos) << r.out;
    }
}

// y = 3x² + 2 typed at x = 0, 1, 5, -4, 2: a parabola in the record and the
// summary, its zero coefficients printed without a minus sign.
TEST_F(KeyboardRun, TypedParabolaWithZeroCoefficients)
{
    display.key(5000);
    const run_result r = run({"zantiro", "1", "0", "k"}, "0 2\n1 5\n5 77\n-4 50\n2 14\n");
    EXPECT_EQ(r.status, 0);
    // The coefficients are scaled to A = -1: -x² + y/3 - 2/3 = 0 is y = 3x² + 2, and x = 5 gives
    // 77.
    const std::string equation = "\nClassificacao: Parabola\n\n            2     2\n"
                                 "Equacao: A x + B y  + C xy + D x + E y + F = 0\n\n"
                                 "onde  A =    -1.00000, B =     0.00000, C =     0.00000\n"
                                 "      D =     0.00000, E =     0.33333, F =    -0.66667\n";
    EXPECT_NE(r.out.find(equation), std::string::npos) << r.out;
    EXPECT_NE(r.report.find(with_crlf(equation)), std::string::npos) << r.report;
}
