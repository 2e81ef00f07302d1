#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/console.h"
#include "platform/events.h"
#include "tests/support/headless.h"

namespace {

// A child process whose controlling terminal is a new pty. The parent keeps
// the master (to type) and a slave descriptor (to read the settings).
struct pty_child {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;

    ~pty_child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }

    // False when no pty can be made here.
    bool start(const std::function<int()>& body)
    {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return false;
        pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            close(master);
            if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0)
                _exit(90);
            // As a program started from a shell: the signals at their defaults.
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT})
                signal(sig, SIG_DFL);
            struct rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            platform::use_terminal(true);
            _exit(body());
        }
        return true;
    }

    bool canonical_with_echo()
    {
        struct termios t;
        return tcgetattr(slave, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }

    // Waits until the child has switched its terminal out of canonical mode.
    bool wait_until_raw()
    {
        for (int i = 0; i < 500; ++i) {
            struct termios t;
            if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO))
                return (t.c_lflag & ISIG) != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void type(const char* bytes) { ASSERT_EQ(write(master, bytes, std::strlen(bytes)), ssize_t(std::strlen(bytes))); }

    // The child's wait status; a child still running after 5 s is killed.
    int finish()
    {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

// In the child: waits up to 5 s until typed bytes can be read from the terminal.
bool typed_bytes_arrived()
{
    int fd = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (fd < 0)
        return false;
    struct pollfd p = {fd, POLLIN, 0};
    bool ok = poll(&p, 1, 5000) == 1;
    close(fd);
    return ok;
}

}  // namespace

TEST(Terminal, SettingsComeBackWhenASignalEndsTheProgram)
{
    struct signal_case {
        int sig;
        bool graphics;  // raw for the whole of graphics mode, or for one getch
    };
    for (signal_case c : {signal_case{SIGTERM, false}, signal_case{SIGINT, false},
                          signal_case{SIGQUIT, false}, signal_case{SIGPIPE, false},
                          signal_case{SIGHUP, true}, signal_case{SIGTERM, true},
                          signal_case{SIGQUIT, true}, signal_case{SIGUSR1, false},
                          signal_case{SIGUSR2, true}, signal_case{SIGALRM, false},
                          signal_case{SIGVTALRM, true}, signal_case{SIGPROF, false},
                          signal_case{SIGXCPU, true}, signal_case{SIGXFSZ, false},
                          signal_case{SIGIO, true}, signal_case{SIGPWR, false},
                          signal_case{SIGSTKFLT, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.graphics ? " in graphics mode" : " in getch"));
        pty_child child;
        bool graphics = c.graphics;
        if (!child.start([graphics] {
                if (!graphics) {
                    getch();
                    return 1;  // the signal should have ended the wait
                }
                host::headless_display screen;
                host::use_display(&screen);
                platform::begin_graphics_input();
                for (;;)
                    pause();
            }))
            GTEST_SKIP() << "no pty can be made here";
        ASSERT_TRUE(child.wait_until_raw()) << "the child never left canonical mode";
        kill(child.pid, c.sig);
        int status = child.finish();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
        EXPECT_TRUE(child.canonical_with_echo());
    }
}

TEST(Terminal, KeyOfSeveralBytesIsOneKey)
{
    pty_child child;
    if (!child.start([] {
            if (getch() != 0x1B)
                return 1;
            if (getch() != 'x')  // the rest of the arrow key is not a key of its own
                return 2;
            return 0;
        }))
        GTEST_SKIP() << "no pty can be made here";
    child.type("\x1b[Ax");
    int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(child.canonical_with_echo());
}

TEST(Terminal, TypedKeysReachGraphicsMode)
{
    pty_child child;
    if (!child.start([] {
            host::headless_display screen;
            screen.key(1000, 'w');
            host::use_display(&screen);
            platform::begin_graphics_input();
            if (!typed_bytes_arrived())
                return 1;
            if (!kbhit())
                return 2;
            int first = getch(), second = getch(), third = getch();
            platform::end_graphics_input();
            return first == 0x1B && second == 'x' && third == 'w' ? 0 : 3;
        }))
        GTEST_SKIP() << "no pty can be made here";
    ASSERT_TRUE(child.wait_until_raw());
    child.type("\x1bOPx");
    int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(child.canonical_with_echo());
}
