// Whole runs whose report file cannot take every record: each run goes on to
// its summary, names the failure once, ends with status 1, and leaves only
// whole records in the file. Each run is a child process, so that a file size
// limit or a signal cannot reach the test program.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report_descriptor.h"
#include "run_harness.h"

namespace {

// A headless window that runs a hook when it opens: after the report file
// was created and before the first record.
class hooked_display : public host::headless_display {
public:
    void (*on_open)() = nullptr;
    bool open(int width, int height) override
    {
        if (on_open != nullptr)
            on_open();
        return headless_display::open(width, height);
    }
};

int fifo_reader = -1;

void report_on_dev_full()
{
    if (!put_report_on("/dev/full"))
        _exit(91);
}

// SIGXFSZ at its default, as `ulimit -f` leaves it: the write past the limit
// would end the program unless the report's write keeps the signal off.
void limit_file_size(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(92);
}

void limit_below_one_record()
{
    limit_file_size(300);
}

void limit_below_two_records()
{
    limit_file_size(600);
}

void delete_the_folder()
{
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || unlink("zantiro.txt") != 0 || rmdir(here) != 0)
        _exit(93);
}

void make_fifo_with_reader()
{
    if (mkfifo("zantiro.txt", 0600) != 0)
        _exit(94);
    fifo_reader = open("zantiro.txt", O_RDONLY | O_NONBLOCK);
    if (fifo_reader < 0)
        _exit(95);
}

void reader_goes_away()
{
    close(fifo_reader);
}

struct report_fault {
    const char* name;
    void (*before_run)();
    void (*window_opens)();
    bool mouse;         // a mouse session of three passes, else a keyboard run
    int error;          // the errno value the message names
    int records_kept;   // whole records left in zantiro.txt; -1: no file to read
};

const report_fault faults[] = {
    {"DevFull", nullptr, report_on_dev_full, false, ENOSPC, -1},
    {"FileSizeBelowOneRecord", limit_below_one_record, nullptr, false, EFBIG, 0},
    {"FileSizeBelowTwoRecords", limit_below_two_records, nullptr, true, EFBIG, 1},
    {"FolderDeleted", nullptr, delete_the_folder, false, ENOENT, -1},
    {"PipeReaderGone", make_fifo_with_reader, reader_goes_away, false, EPIPE, -1},
};

void PrintTo(const report_fault& f, std::ostream* os)
{
    *os << f.name;
}

class ReportFault : public ::testing::TestWithParam<report_fault> {
protected:
    temp_dir dir_;
};

void script_three_passes(host::headless_display& d)
{
    const int clicks[][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300},
                             {370, 300}, {400, 320}, {400, 320}, {420, 330}, {600, 50}};
    uint64_t t = 1000;
    for (const auto& c : clicks) {
        d.move(t, c[0], c[1]);
        d.press(t + 10, c[0], c[1]);
        d.release(t + 60, c[0], c[1]);
        t += 1000;
    }
}

// Runs the program in a child: its exit status and what it printed.
int run_in_child(const report_fault& f, std::string& out)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        dup2(pipe_fds[1], 1);
        close(pipe_fds[1]);
        signal(SIGPIPE, SIG_DFL);  // as a program started from a shell
        platform::use_terminal(false);
        hooked_display d;
        d.on_open = f.window_opens;
        if (f.mouse)
            script_three_passes(d);
        else
            d.key(5000);
        host::use_display(&d);
        entry_input = input_pipe(example_input);
        if (f.before_run != nullptr)
            f.before_run();
        char name[] = "zantiro", step[] = "0.01", thick[] = "0", keys[] = "k";
        char* argv[] = {name, step, thick, keys, nullptr};
        const int status = zantiro_main(f.mouse ? 1 : 4, argv);
        std::fflush(stdout);
        struct sigaction size_limit;
        if (sigaction(SIGXFSZ, nullptr, &size_limit) != 0 || size_limit.sa_handler != SIG_DFL)
            _exit(97);  // the signal's action was not given back
        _exit(status);
    }
    close(pipe_fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_P(ReportFault, RunGoesOnAndEndsWithStatusOne)
{
    const report_fault& f = GetParam();
    std::string out;
    const int status = run_in_child(f, out);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;

    const std::string message =
        std::string("\nERRO: o arquivo zantiro.txt nao pode ser gravado: ") + std::strerror(f.error) + "\n";
    const size_t at = out.find(message);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(message, at + 1), std::string::npos) << "reported more than once";
    // The summary still follows.
    EXPECT_NE(out.find("\nClassificacao: Elipse", at), std::string::npos) << out;

    if (f.records_kept >= 0) {
        std::string kept;
        for (int k = 1; k <= f.records_kept; ++k)
            kept += with_crlf(example_record(k));
        EXPECT_EQ(read_bytes("zantiro.txt"), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportFault, ::testing::ValuesIn(faults),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
