#include <sys/file.h>
#include <sys/stat.h>

#include "run_harness.h"

#include "app/command_line.h"
#include "platform/mouse_interrupt.h"

#include <cmath>
#include <cstring>

// A driver that counts its calls and answers that there is no mouse, so
// every run below types its points.
static int driver_calls = 0;
static void counting_driver(mouse_registers& regs)
{
    ++driver_calls;
    regs.ax = 0;
}

using CommandLine = WholeRun;

TEST_F(CommandLine, ArgumentsSetStepThicknessAndMode)
{
    struct {
        std::vector<std::string> args;
        double step;
        int thick;
        bool keyboard;
    } cases[] = {
        {{"zantiro"}, 0.01, 0, false},
        {{"zantiro", "1"}, 1.0, 0, false},
        {{"zantiro", "  2.5graus"}, 2.5, 0, false},
        {{"zantiro", "0,5"}, 0.5, 0, false},
        {{"zantiro", "2,5graus", "1"}, 2.5, 1, false},
        {{"zantiro", "1.5,2"}, 1.5, 0, false},
        {{"zantiro", "0.5", "0"}, 0.5, 0, false},
        {{"zantiro", "0.5", "-3"}, 0.5, 0, false},
        {{"zantiro", "0.5", "grosso"}, 0.5, 0, false},
        {{"zantiro", "0.5", "0.5"}, 0.5, 1, false},
        {{"zantiro", "0.01", "0", "k"}, 0.01, 0, true},
        {{"zantiro", "1", "1", "mouse", "extra"}, 1.0, 1, true},
        // Options stand anywhere and are not counted among the positions.
        {{"zantiro", "--construcao", "0.5", "0", "k"}, 0.5, 0, true},
        {{"zantiro", "0.5", "1", "k", "--construcao"}, 0.5, 1, true},
        {{"zantiro", "0.5", "--construcao", "1"}, 0.5, 1, false},
        {{"zantiro", "0.5", "--construcao", "1", "--construcao"}, 0.5, 1, false},
        // The projector's curves are thick whatever the thickness given.
        {{"zantiro", "--projetor", "0.5", "0", "k"}, 0.5, 1, true},
        {{"zantiro", "0.5", "0", "k", "--eixos"}, 0.5, 0, true},
    };
    for (const auto& c : cases) {
        driver_calls = 0;
        platform::set_mouse_handler(counting_driver);
        run_result r = run(c.args, example_input);
        platform::set_mouse_handler(nullptr);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no arguments");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(angle_step, c.step);
        EXPECT_EQ(thick_pixels, c.thick);
        EXPECT_EQ(driver_calls, c.keyboard ? 0 : 1) << "the driver is reset only without three arguments";
        bool construction = false, axes = false, light = false;
        for (const auto& a : c.args) {
            construction = construction || a == "--construcao";
            axes = axes || a == "--eixos";
            light = light || a == "--projetor";
        }
        EXPECT_EQ(show_construction, construction);
        EXPECT_EQ(show_axes, axes);
        EXPECT_EQ(projector, light);
        EXPECT_NE(r.out.find("Digite a abscissa"), std::string::npos);
        EXPECT_EQ(r.report, with_crlf(example_record(1)));
    }
}

TEST_F(CommandLine, MouseModeWhenADriverAnswers)
{
    // The window is closed before any point is placed: the run ends quietly.
    run_result r = run({"zantiro", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Pressione o mouse"), std::string::npos);
    EXPECT_EQ(r.out.find("Classificacao"), std::string::npos);
    EXPECT_EQ(r.report, "");
}

TEST_F(CommandLine, InvalidStepEndsBeforeTheReportIsTouched)
{
    // 3e-14 makes the angle grow but would take 1.2e16 steps; 3.2741809263825411e-10
    // is the double just below 360 / 2^40.
    // A "-" and a digit, a point or a comma is a negative number, not an option.
    const char* steps[] = {"0", "-1", "-0.5", "-.5", "-,5", "-", "abc", "nan", "1e-300", "", "3e-14",
                           "3.2741809263825411e-10"};
    for (const char* step : steps) {
        {
            std::ofstream old("zantiro.txt", std::ios::binary);
            old << "previous report";
        }
        run_result r = run({"zantiro", step, "0", "k"}, example_input);
        EXPECT_EQ(r.status, 2) << step;
        EXPECT_EQ(r.out, std::string("\nERRO: passo angular invalido: ") + step +
                             "\nUso: zantiro [passo_em_graus [espessura [teclado]]]\n");
        EXPECT_EQ(r.report, "previous report");
    }
    // Named with its controls shown harmless.
    const run_result r = run({"zantiro", "\x1b]0;x\x07\xC3\xA9\xFF", "0", "k"}, example_input);
    EXPECT_EQ(r.out, "\nERRO: passo angular invalido: ?]0;x?\xC3\xA9?\n"
                     "Uso: zantiro [passo_em_graus [espessura [teclado]]]\n");
}

// The bound on the sweep's length: 360 / 2^40 degrees (45 * 2^-37, a double)
// is the smallest step taken; the next double below it is refused.
TEST_F(CommandLine, SmallestStepSweepsTwoToTheFortySteps)
{
    const double smallest = std::ldexp(45.0, -37);
    struct {
        double step;
        int result;
    } const cases[] = {
        {smallest, -1},
        {std::nextafter(smallest, 1.0), -1},
        {std::nextafter(smallest, 0.0), 2},
    };
    for (const auto& c : cases) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", c.step);
        ASSERT_EQ(std::strtod(text, nullptr), c.step) << text;
        char name[] = "zantiro";
        char* argv[] = {name, text, nullptr};
        testing::internal::CaptureStdout();
        EXPECT_EQ(read_command_line(2, argv), c.result) << text;
        testing::internal::GetCapturedStdout();
        if (c.result < 0) {
            EXPECT_EQ(angle_step, c.step) << text;
        }
    }
}

TEST_F(CommandLine, HelpPrintsTheUsageAndWhatEachPartDoes)
{
    const std::vector<std::vector<std::string>> lines = {
        {"zantiro", "-h"},
        {"zantiro", "--help"},
        {"zantiro", "1", "0", "k", "--help"},
        {"zantiro", "0", "--help"},  // help comes before judging the step
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(args.back());
        run_result r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Uso: zantiro [passo_em_graus [espessura [teclado]]]\n", 0), 0u);
        for (const char* part : {"passo_em_graus ", "espessura ", "teclado ", "--construcao  mostra a "
                                 "construcao (a reta que gira, o pivo F, G, H e X) enquanto cada conica e tracada\n",
                                 "--eixos ", "--projetor ", "Espaco", "Ctrl+G", "zantiro-NNN.gif",
                                 "--version", "F12", "Ctrl+S", "Print Screen", "perto de um ponto",
                                 "longe de todos", "zantiro.txt", "zantiro-001.png"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
        // Short lines, Portuguese without accents.
        size_t start = 0;
        for (size_t end = r.out.find('\n'); end != std::string::npos; end = r.out.find('\n', start)) {
            const std::string line = r.out.substr(start, end - start);
            if (line.find("--construcao") == std::string::npos) {
                EXPECT_LE(line.size(), 80u) << line;
            }
            start = end + 1;
        }
        for (unsigned char ch : r.out)
            EXPECT_LT(ch, 0x80) << r.out;
        EXPECT_EQ(r.report, "");
    }
}

TEST_F(CommandLine, UnknownOptionIsRefusedWithItsName)
{
    // A "-" and a letter begins an option too, wherever it stands.
    for (const char* option : {"--xyz", "--", "--construcao=1", "--HELP", "--\x1b[2J", "-x", "-H", "-help", "-nan"}) {
        {
            std::ofstream old("zantiro.txt", std::ios::binary);
            old << "previous report";
        }
        run_result r = run({"zantiro", "1", option, "0", "k"}, example_input);
        EXPECT_EQ(r.status, 2) << option;
        std::string shown = option;
        if (shown.find('\x1b') != std::string::npos)
            shown.replace(shown.find('\x1b'), 1, "?");
        EXPECT_EQ(r.out, "\nERRO: opcao desconhecida: " + shown +
                             "\nUso: zantiro [passo_em_graus [espessura [teclado]]]\n");
        EXPECT_EQ(r.report, "previous report");
    }
}

TEST_F(CommandLine, VersionPrintsNameAndVersion)
{
    run_result r = run({"zantiro", "--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zantiro " ZANTIRO_VERSION "\n");
    EXPECT_EQ(r.report, "");
}

TEST_F(CommandLine, ReportFileThatCannotBeCreated)
{
    // A directory in the way fails even for root.
    ASSERT_EQ(mkdir("zantiro.txt", 0755), 0);
    run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nERRO: arquivo nao pode ser aberto.\n");
    ASSERT_EQ(rmdir("zantiro.txt"), 0);

    if (geteuid() != 0) {
        ASSERT_EQ(mkdir("readonly", 0555), 0);
        ASSERT_EQ(chdir("readonly"), 0);
        r = run({"zantiro", "0.01", "0", "k"}, example_input);
        EXPECT_EQ(chdir(".."), 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "\nERRO: arquivo nao pode ser aberto.\n");
    }
}

// A report file reached through a link, or a FIFO nobody reads, is refused
// before the banner: the link's target is left as it is (not emptied, not
// created), and the open never waits for a reader.
TEST_F(CommandLine, ReportThroughALinkOrAFifoWithoutReaderIsRefused)
{
    const char passwd_like[] = "root:x:0:0:root:/root:/bin/bash\n";
    struct {
        const char* name;
        const char* target;  // the link's target; nullptr: a FIFO
        bool target_exists;
        int error;
    } const cases[] = {
        {"LinkToAFile", "target.txt", true, ELOOP},
        {"DanglingLink", "target.txt", false, ELOOP},
        {"LinkToDevFull", "/dev/full", true, ELOOP},
#ifndef __EMSCRIPTEN__  // its files have no FIFOs
        {"FifoWithoutReader", nullptr, false, ENXIO},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target == nullptr) {
            ASSERT_EQ(mkfifo("zantiro.txt", 0600), 0);
        } else {
            if (c.target_exists && c.target[0] != '/') {
                std::ofstream target(c.target, std::ios::binary);
                target << passwd_like;
            }
            ASSERT_EQ(symlink(c.target, "zantiro.txt"), 0);
        }
        const run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string("\nERRO: o arquivo zantiro.txt nao pode ser criado: ") +
                             std::strerror(c.error) + "\n");
        struct stat st;
        ASSERT_EQ(lstat("zantiro.txt", &st), 0);
        EXPECT_EQ(c.target == nullptr ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        if (c.target != nullptr && c.target[0] != '/') {
            if (c.target_exists)
                EXPECT_EQ(read_bytes(c.target), passwd_like);
            else
                EXPECT_NE(access(c.target, F_OK), 0) << "the dangling link's target was made";
            std::remove(c.target);
        }
        ASSERT_EQ(unlink("zantiro.txt"), 0);
    }
}

// Another run holds the report: this one is refused before its banner and
// leaves the file as it is.
TEST_F(CommandLine, ReportInUseByAnotherRun)
{
    {
        std::ofstream old("zantiro.txt", std::ios::binary);
        old << "previous report";
    }
    const int other = open("zantiro.txt", O_WRONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    run_result r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nERRO: o arquivo zantiro.txt esta em uso por outra execucao\n");
    EXPECT_EQ(r.report, "previous report");
    close(other);

    display.key(5000);
    r = run({"zantiro", "0.01", "0", "k"}, example_input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.report, with_crlf(example_record(1)));
}
