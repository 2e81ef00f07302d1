/*
 * Checks the report writer down to its bytes: records pass through write_record into a CR LF text
 * stream, and the file read back is compared with expected text. The tests share the globals
 * report_file, conic_counter and report_error with the code they exercise, so the fixture resets
 * the program's values before and after a test. A test calls finish() once its writing is done,
 * because that closes the stream; writing more needs a reopened report_file. Other tests reopen,
 * cut or replace the file midway to check locking, appending and error reporting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/program_values.h"
#include "host/text_file.h"
#include "report/record.h"
#include "temp_dir.h"
#include "worked_example.h"

namespace {

// Every LF preceded by CR and every CR followed by LF.
bool crlf_only(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The index tests come first so that an LF at the very start, or a CR at the very end,
        // counts as unpaired without reading outside the string. An empty string passes.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
    }
    return true;
}

// Each test in a fresh temporary directory, with report_file opened there.
class ReportRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_program_values();
        report_file = host::open_text_file(report_file_name);
        ASSERT_NE(report_file, nullptr);
    }
    void TearDown() override
    {
        // Null after finish(), which has closed the stream already; a second fclose would be
        // undefined.
        if (report_file != nullptr)
            std::fclose(report_file);
        reset_program_values();
    }
    // Closes report_file and returns the file's bytes.
    std::string finish()
    {
        // Closing flushes what stdio still buffers, so the read below sees the whole file.
        std::fclose(report_file);
        report_file = nullptr;
        return read_bytes(report_file_name);
    }

    // As a member it is built before SetUp opens the report and destroyed after TearDown has
    // closed it.
    temp_dir dir_;
};

TEST_F(ReportRecord, WorkedExampleByteForByte)
{
    // The six numbers are A to F in order, then the kind; 2 prints as Elipse.
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    EXPECT_EQ(conic_counter, 2);
    const std::string bytes = finish();
    EXPECT_EQ(bytes.size(), 420u);
    EXPECT_TRUE(crlf_only(bytes));
    EXPECT_EQ(bytes, with_crlf(example_record(1)));
}

TEST_F(ReportRecord, ClassificationLineOfEachKind)
{
    // Kinds 0 and 4 have no name. Their expected text runs on into the equation line, which proves
    // that nothing follows the colon.
    struct {
        conic_kind kind;
        const char* line;
    } const cases[] = {
        {0, "\r\nClassificacao: \r\n\r\n            2"},
        {1, "\r\nClassificacao: Parabola\r\n\r\n"},
        {2, "\r\nClassificacao: Elipse\r\n\r\n"},
        {3, "\r\nClassificacao: Hiperbole\r\n\r\n"},
        {4, "\r\nClassificacao: \r\n\r\n            2"},
    };
    for (const auto& c : cases)
        write_record(example_points, 1, 0, 0, 0, 0, 0, c.kind);
    const std::string bytes = finish();
    size_t from = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t at = bytes.find(c.line, from);
        ASSERT_NE(at, std::string::npos);
        // Searching on from past the last match enforces the order of the records; otherwise kind
        // 4 would match the record of kind 0, whose text is the same.
        from = at + 1;
    }
}

TEST_F(ReportRecord, RecordsAreNumberedInOrder)
{
    for (int i = 0; i < 3; ++i)
        write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    EXPECT_EQ(conic_counter, 4);
    // Beyond 16 bits the number keeps growing.
    conic_counter = 32767;
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    // A 16-bit counter would have wrapped to -32768 after 32767.
    EXPECT_EQ(conic_counter, 32769);

    const std::string bytes = finish();
    std::string expected;
    for (int n : {1, 2, 3, 32767, 32768})
        expected += with_crlf(example_record(n));
    EXPECT_EQ(bytes, expected);
}

TEST_F(ReportRecord, WideValuesWidenTheirFields)
{
    // Entry 0 is unused, as points count from 1. Coordinates take at least 5 characters with 2
    // decimals: 2.5 gives " 2.50", while 99.999 rounds to "100.00" and takes 6. The tiny negative
    // F rounds to zero but keeps its sign.
    const point_table points = {{0, 0}, {123.456, -6.4}, {2.5, 0.126}, {-100, 0}, {0, 0}, {0.1, 99.999}};
    write_record(points, -12345.6789, 1, 0, 0, 123456.5, -0.000004, 0);
    const std::string bytes = finish();
    const char* const lines[] = {
        "\r\n   P1 = (123.46, -6.40)\r\n",
        "\r\n   P2 = ( 2.50,  0.13)\r\n",
        "\r\n   P3 = (-100.00,  0.00)\r\n",
        "\r\n   P5 = ( 0.10, 100.00)\r\n",
        "\r\nonde  A = -12345.67890, B =     1.00000, C =     0.00000\r\n",
        "\r\n      D =     0.00000, E = 123456.50000, F =    -0.00000\r\n",
    };
    for (const char* line : lines)
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
}

// The CR LF stream on its own.
TEST_F(ReportRecord, TextFileTranslatesOnlyLineFeeds)
{
    // Larger than any internal buffer, with line feeds at both ends and in runs.
    std::string text = "\n";
    for (int i = 0; i < 5000; ++i)
        text += (i % 7 == 0) ? "\n\n" : "ab\rc\td\n";
    // The NUL is added by count, since a literal converted to a string would end at it.
    text += std::string(1, '\0') + "\x7f\xff\n";
    std::fwrite(text.data(), 1, text.size(), report_file);
    EXPECT_EQ(std::fflush(report_file), 0);
    EXPECT_EQ(std::ferror(report_file), 0);
    std::string expected;
    for (char c : text) {
        if (c == '\n')
            expected += '\r';
        expected += c;
    }
    EXPECT_EQ(finish(), expected);
}

TEST_F(ReportRecord, TextFileEmptiesAnExistingFileAndFailsWithoutADirectory)
{
    std::fputs("old content\n", report_file);
    std::fclose(report_file);
    report_file = host::open_text_file(report_file_name);
    ASSERT_NE(report_file, nullptr);
    EXPECT_EQ(finish(), "");

    EXPECT_EQ(host::open_text_file("no-such-dir/zantiro.txt"), nullptr);
}

// Two runs in one folder: the second open finds the file locked and leaves
// it as it is; once the first closes it, the file is emptied and taken.
TEST_F(ReportRecord, FileInUseIsLeftAsItIs)
{
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    errno = 0;
    // The lock must hold even between two opens in one process, which per-process fcntl record
    // locks would not do.
    EXPECT_EQ(host::open_text_file(report_file_name), nullptr);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The stream is still open here, so this also requires write_record to have flushed its
    // record.
    EXPECT_EQ(read_bytes(report_file_name), with_crlf(example_record(1)));

    std::fclose(report_file);
    report_file = host::open_text_file(report_file_name);
    ASSERT_NE(report_file, nullptr);
    EXPECT_EQ(read_bytes(report_file_name), "");
}

// A file emptied behind the program's back: the next record goes to its new
// end, without a hole of NUL bytes where the old records were.
TEST_F(ReportRecord, FileCutBehindTheProgramsBackGetsNoHole)
{
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    // The stream's old position is now 420 bytes past the end; a write there, rather than at the
    // new end, would leave the hole.
    ASSERT_EQ(truncate(report_file_name, 0), 0);
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    EXPECT_EQ(finish(), with_crlf(example_record(2)));
    EXPECT_EQ(report_error, 0);
}

TEST_F(ReportRecord, LargestValuesKeepTheRecordWhole)
{
    const double big = -1.7976931348623157e308;
    const point_table points = {{0, 0}, {big, big}, {big, big}, {big, big}, {big, big}, {big, big}};
    write_record(points, big, big, big, big, big, big, 3);
    const std::string bytes = finish();
    // The value needs 316 characters: a sign, 309 digits, the point and 5 decimals.
    char value[400];
    std::snprintf(value, sizeof value, "%11.5f", big);
    const std::string coefficients = std::string("\r\n      D = ") + value + ", E = " + value +
                                     ", F = " + value + "\r\n\r\n";
    // Keeps the subtraction below from wrapping around when the record is too short.
    ASSERT_GT(bytes.size(), coefficients.size());
    EXPECT_EQ(bytes.substr(bytes.size() - coefficients.size()), coefficients);
    int lines = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 19);
    EXPECT_EQ(report_error, 0);
}

TEST_F(ReportRecord, WriteErrorIsReportedOnceAndTheRunGoesOn)
{
    FILE* full = host::open_text_file("/dev/full");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // The real report stays open meanwhile, and is put back at the end so that TearDown closes it
    // and not the stream already closed here.
    FILE* saved = report_file;
    report_file = full;
    testing::internal::CaptureStdout();
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    write_record(example_points, -0.5, -0.5, -0.5, -0.5, -0.5, 1, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("\nERRO: o arquivo zantiro.txt nao pode ser gravado: ") +
                       std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(report_error, ENOSPC);
    // Failed records still use up their numbers, so the counter goes from 1 to 3.
    EXPECT_EQ(conic_counter, 3);
    std::fclose(full);
    report_file = saved;
}

}  // namespace
