// Whole runs allocate nothing once started. The process runs with
// count_allocations.so preloaded, which replaces malloc and its kin and the
// operator new family for every library in it (the C library's own calls,
// SDL's, libpng's, giflib's); this test switches its counting on when the run
// first asks for the display or for typed input: after the command line was
// read, the report file opened and the sweep's workers made.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/run.h"
#include "host/display.h"
#include "platform/console.h"
#include "report/keyboard_entry.h"
#include "tests/support/headless.h"
#include "tests/unit/report_descriptor.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/worked_example.h"

namespace {

// The preloaded counter's switch and count.
void (*count_allocations)(int on) = nullptr;
long (*allocations_counted)() = nullptr;
void (*reset_allocations)() = nullptr;

bool find_counter()
{
    count_allocations = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "zantiro_count_allocations"));
    allocations_counted = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "zantiro_allocations_counted"));
    reset_allocations = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "zantiro_reset_allocations"));
    return count_allocations && allocations_counted && reset_allocations;
}

void start_counting()
{
    count_allocations(1);
}

// The test display, made to allocate nothing itself during the run: its
// script is written before, its frame copy and title are not kept. The first
// question whether a window system is there starts the counting.
class counting_display : public host::headless_display {
public:
    explicit counting_display(bool present = true) : headless_display(present) {}
    bool available() override
    {
        // The report is never opened through a link: a failing one is had
        // by putting /dev/full under its descriptor once it is open.
        if (report_on_dev_full && !put_report_on("/dev/full"))
            ADD_FAILURE() << "no report descriptor";
        report_on_dev_full = false;
        start_counting();
        return headless_display::available();
    }
    void present(const uint8_t*, int, int, const screen_rect*, int) override { ++frames; }
    bool report_on_dev_full = false;
    void set_title(const char*) override {}
    int frames = 0;
};

// Typed input whose first read starts the counting; its buffer is fixed, so
// the C library allocates none for it either.
struct typed_text {
    const char* text;
    std::size_t length;
    std::size_t at;
};
char typed_buffer[256];

ssize_t read_typed(void* cookie, char* buf, std::size_t size)
{
    start_counting();
    typed_text* t = static_cast<typed_text*>(cookie);
    const std::size_t n = std::min(size, t->length - t->at);
    std::memcpy(buf, t->text + t->at, n);
    t->at += n;
    return static_cast<ssize_t>(n);
}

class RunAllocations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(find_counter()) << "count_allocations.so is not preloaded (LD_PRELOAD)";
        platform::use_terminal(false);
    }
    void TearDown() override
    {
        if (count_allocations)
            count_allocations(0);
        host::use_display(nullptr);
        entry_input = stdin;
    }

    // Runs the program on these arguments and typed text on the display:
    // its status; the allocations counted are left in allocations.
    int run(host::display& display, std::vector<const char*> args, const char* typed)
    {
        host::use_display(&display);
        typed_text text = {typed, std::strlen(typed), 0};
        cookie_io_functions_t io = {};
        io.read = read_typed;
        FILE* in = fopencookie(&text, "r", io);
        EXPECT_NE(in, nullptr);
        std::setvbuf(in, typed_buffer, _IOFBF, sizeof typed_buffer);
        entry_input = in;
        std::vector<char*> argv;
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        reset_allocations();
        const int status = zantiro_main(static_cast<int>(args.size()), argv.data());
        count_allocations(0);
        allocations = allocations_counted();
        out = testing::internal::GetCapturedStdout();
        entry_input = stdin;
        std::fclose(in);
        return status;
    }

    long allocations = -1;
    std::string out;
    temp_dir dir_;
};

TEST_F(RunAllocations, TheCounterSeesEveryKindOfAllocation)
{
    // Through the C library's own calls and the operator new family as well.
    reset_allocations();
    count_allocations(1);
    std::string* s = new std::string(100, 'x');
    void* p = std::malloc(10);
    char* d = strdup("counted");
    FILE* f = std::fopen("/dev/null", "w");
    count_allocations(0);
    EXPECT_GE(allocations_counted(), 4);
    delete s;
    std::free(p);
    std::free(d);
    if (f != nullptr)
        std::fclose(f);
}

// The worked example typed, on the window (keyboard mode), with thick points.
TEST_F(RunAllocations, KeyboardRunsAllocateNothing)
{
    for (const char* thick : {"0", "1"}) {
        SCOPED_TRACE(thick);
        counting_display display;
        display.key(5000);
        EXPECT_EQ(run(display, {"zantiro", "0.01", thick, "k"}, example_input), 0);
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(read_bytes("zantiro.txt"), with_crlf(example_record(1)));
        EXPECT_GT(display.frames, 0);
        std::remove("zantiro.txt");
    }
}

// Three passes with moves and a Print Screen between the clicks, into a
// report file that takes no record (on /dev/full).
TEST_F(RunAllocations, MouseSessionWithAFailedRecordAllocatesNothing)
{
    counting_display display;
    display.report_on_dev_full = true;
    const int clicks[][2] = {{220, 200}, {220, 150}, {320, 300}, {320, 150}, {370, 300},
                             {370, 300}, {400, 320}, {400, 320}, {420, 330}, {600, 50}};
    uint64_t t = 1000;
    for (const auto& c : clicks) {
        display.move(t, c[0] - 30, c[1] + 20);
        display.move(t + 100, c[0], c[1]);
        display.press(t + 200, c[0], c[1]);
        display.release(t + 260, c[0], c[1]);
        t += 1000;
        if (t == 7000)
            display.screenshot(t - 300);
    }
    EXPECT_EQ(run(display, {"zantiro"}, ""), 1);
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(out.find("nao pode ser gravado"), std::string::npos) << out;
    struct stat st;
    EXPECT_EQ(stat("zantiro-001.png", &st), 0) << "no screenshot";
    EXPECT_NE(out.find("construcao da ultima conica"), std::string::npos) << out;
}

// A sweep of 3.6 million steps, on the worker threads.
TEST_F(RunAllocations, ThreadedSweepAllocatesNothing)
{
    counting_display display;
    display.key(5000);
    EXPECT_EQ(run(display, {"zantiro", "0.0001", "0", "k"}, example_input), 0);
    EXPECT_EQ(allocations, 0);
}

// The window's display is made from fixed storage: under an address-space
// limit the run refuses at its start (where the report's stream is made) or
// runs whole, never ends in terminate between the two.
TEST_F(RunAllocations, WindowDisplayIsMadeFromFixedStorage)
{
    host::use_display(nullptr);
    reset_allocations();
    count_allocations(1);
    host::display& window = host::current_display();
    count_allocations(0);
    EXPECT_EQ(allocations_counted(), 0);
    EXPECT_EQ(&host::current_display(), &window);
}

// No window system: the pass drawn off-screen, the picture saved at the end.
TEST_F(RunAllocations, OffscreenRunAllocatesNothing)
{
    counting_display display(false);
    EXPECT_EQ(run(display, {"zantiro", "0.01", "1", "k"}, example_input), 0);
    EXPECT_EQ(allocations, 0);
    struct stat st;
    EXPECT_EQ(stat("zantiro-001.png", &st), 0) << "no picture";
}

// The same with the construction: the animation saved beside the picture.
TEST_F(RunAllocations, OffscreenConstructionAllocatesNothing)
{
    counting_display display(false);
    EXPECT_EQ(run(display, {"zantiro", "--construcao", "0.01", "0", "k"}, example_input), 0);
    EXPECT_EQ(allocations, 0);
    struct stat st;
    EXPECT_EQ(stat("zantiro-001.png", &st), 0) << "no picture";
    EXPECT_EQ(stat("zantiro-001.gif", &st), 0) << "no animation";
}

}  // namespace
