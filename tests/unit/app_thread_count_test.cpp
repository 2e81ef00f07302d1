// The program's threads under an affinity mask, as under taskset: one for
// each processor it may run on, at most 8 (the main thread and the sweep's
// workers), all made before its first prompt.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/unit/temp_dir.h"

namespace {

// Keeps count processors of the allowed set.
bool keep_processors(int count)
{
    cpu_set_t all, some;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return false;
    CPU_ZERO(&some);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu)
        if (CPU_ISSET(cpu, &all))
            CPU_SET(cpu, &some);
    return sched_setaffinity(0, sizeof some, &some) == 0;
}

int threads_of(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return -1;
}

// Starts the program in keyboard mode on count processors, waits for its
// first prompt and returns its threads then; -1 if it never prompted, -2 if
// it could not be started at all (a cross-built program the emulator running
// this test cannot start in turn).
int threads_at_the_prompt(int count)
{
    int to_program[2], from_program[2];
    if (pipe(to_program) != 0 || pipe(from_program) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(to_program[0], 0);
        dup2(from_program[1], 1);
        close(to_program[1]);
        close(from_program[0]);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (keep_processors(count))
            execl(ZANTIRO_BINARY, "zantiro", "0.01", "0", "k", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_program[0]);
    close(from_program[1]);
    std::string out;
    char c;
    while (out.find("Abscissa") == std::string::npos && read(from_program[0], &c, 1) == 1)
        out += c;
    const int threads = out.find("Abscissa") != std::string::npos ? threads_of(child) : -1;
    close(to_program[1]);  // the input ends: the program stops
    while (read(from_program[0], &c, 1) == 1) {
    }
    close(from_program[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (threads < 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return -2;
    return threads;
}

TEST(ThreadCount, OneForEachProcessorAllowedAtMostEight)
{
    temp_dir dir;
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int available = CPU_COUNT(&allowed);
    for (int count : {1, 2, 3, 9}) {
        if (count > available)
            continue;
        SCOPED_TRACE(count);
        const int threads = threads_at_the_prompt(count);
        if (threads == -2)
            GTEST_SKIP() << "the program cannot be started from here";
        EXPECT_EQ(threads, std::min(count, 8));
    }
}

}  // namespace
