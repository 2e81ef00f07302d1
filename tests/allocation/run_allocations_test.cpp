// Whole runs allocate nothing once started: operator new is replaced and the
// C library's allocation calls of everything linked statically into this
// binary are wrapped (-Wl,--wrap), and both count while a window is open.
// The window opens when the run first asks for the display or for typed
// input: after the command line was read and the report file opened. What the
// shared libraries (SDL, libpng, the C library) allocate inside themselves is
// theirs and passes uncounted.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/run.h"
#include "host/display.h"
#include "host/text_file.h"
#include "platform/console.h"
#include "report/keyboard_entry.h"
#include "tests/support/headless.h"
#include "tests/unit/report_descriptor.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/worked_example.h"

namespace {

bool counting = false;
long allocations = 0;

void count_one()
{
    if (counting)
        ++allocations;
}

}  // namespace

// The replaced global allocation functions, over malloc and free (which the
// compiler takes for a mismatch with new and delete).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    count_one();
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    count_one();
    return std::malloc(n != 0 ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept
{
    return operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t a)
{
    count_one();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(a), n != 0 ? n : 1) == 0)
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    return operator new(n, a);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

// The wrapped C library calls (the link's --wrap=NAME sends calls of NAME
// here and makes __real_NAME the library's).
extern "C" {
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
char* __real_strdup(const char*);
char* __real_strndup(const char*, std::size_t);
int __real_posix_memalign(void**, std::size_t, std::size_t);
void* __real_aligned_alloc(std::size_t, std::size_t);

void* __wrap_malloc(std::size_t n)
{
    count_one();
    return __real_malloc(n);
}
void* __wrap_calloc(std::size_t n, std::size_t size)
{
    count_one();
    return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, std::size_t n)
{
    count_one();
    return __real_realloc(p, n);
}
char* __wrap_strdup(const char* s)
{
    count_one();
    return __real_strdup(s);
}
char* __wrap_strndup(const char* s, std::size_t n)
{
    count_one();
    return __real_strndup(s, n);
}
int __wrap_posix_memalign(void** p, std::size_t alignment, std::size_t n)
{
    count_one();
    return __real_posix_memalign(p, alignment, n);
}
void* __wrap_aligned_alloc(std::size_t alignment, std::size_t n)
{
    count_one();
    return __real_aligned_alloc(alignment, n);
}
}

namespace {

// The test display, made to allocate nothing itself during the run: its
// script is written before, its frame copy and title are not kept. The first
// question whether a window system is there opens the counting window.
class counting_display : public host::headless_display {
public:
    explicit counting_display(bool display_present = true) : headless_display(display_present) {}
    bool available() override
    {
        if (report_on_dev_full && !put_report_on("/dev/full"))
            ADD_FAILURE() << "no report descriptor";
        report_on_dev_full = false;
        counting = true;
        return headless_display::available();
    }
    void present(const uint8_t*, int, int, const screen_rect*, int) override { ++frames; }
    void set_title(const char*) override {}
    int frames = 0;
    bool report_on_dev_full = false;  // every record then fails
};

// Typed input whose first read opens the counting window; its buffer is
// fixed, so the C library allocates none for it either.
struct typed_text {
    const char* text;
    std::size_t length;
    std::size_t at;
};
char typed_buffer[256];

ssize_t read_typed(void* cookie, char* buf, std::size_t size)
{
    counting = true;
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
        platform::use_terminal(false);
        host::use_display(&display);
    }
    void TearDown() override
    {
        counting = false;
        host::use_display(nullptr);
        entry_input = stdin;
    }

    // Runs the program on these arguments and typed text: its status, and
    // the allocations counted, left in allocations.
    int run(int argc, const char* typed, bool construction = false)
    {
        typed_text text = {typed, std::strlen(typed), 0};
        cookie_io_functions_t io = {};
        io.read = read_typed;
        FILE* in = fopencookie(&text, "r", io);
        EXPECT_NE(in, nullptr);
        std::setvbuf(in, typed_buffer, _IOFBF, sizeof typed_buffer);
        entry_input = in;
        char name[] = "zantiro", step[] = "0.01", thick[] = "0", keys[] = "k",
             shown[] = "--construcao";
        char* argv[] = {name, step, thick, keys, construction ? shown : nullptr, nullptr};
        allocations = 0;
        testing::internal::CaptureStdout();
        const int status = zantiro_main(argc, argv);
        counting = false;
        out = testing::internal::GetCapturedStdout();
        entry_input = stdin;
        std::fclose(in);
        return status;
    }

    counting_display display;
    std::string out;
    temp_dir dir_;
};

TEST_F(RunAllocations, TheCounterSeesAllocations)
{
    counting = true;
    allocations = 0;
    std::string* s = new std::string(100, 'x');
    void* p = std::malloc(10);
    char* d = strdup("counted");
    counting = false;
    EXPECT_GE(allocations, 3);
    delete s;
    std::free(p);
    std::free(d);
}

TEST_F(RunAllocations, KeyboardRunAllocatesNothing)
{
    display.key(5000);
    EXPECT_EQ(run(4, example_input), 0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(read_bytes("zantiro.txt"), with_crlf(example_record(1)));
    EXPECT_GT(display.frames, 0);
}

// The report opened and the window's display made from fixed storage: under
// an address-space limit the run refuses at its start or runs whole, never
// ends in terminate between the two.
TEST_F(RunAllocations, ReportFileAndWindowDisplayAllocateNothing)
{
    host::use_display(nullptr);
    allocations = 0;
    counting = true;
    FILE* f = host::open_text_file("zantiro.txt");
    host::display& window = host::current_display();
    counting = false;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(&host::current_display(), &window);
    std::fclose(f);
}

// Without a window system, with the construction: the animation is encoded
// and written as it is drawn, then named with the picture.
TEST_F(RunAllocations, OffscreenConstructionAllocatesNothing)
{
    counting_display none(false);
    host::use_display(&none);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(5, example_input, true), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(said, "zantiro: figura gravada em zantiro-001.png\n"
                    "zantiro: animacao gravada em zantiro-001.gif\n");
    EXPECT_EQ(read_bytes("zantiro.txt"), with_crlf(example_record(1)));
}

// Three passes with moves and a Print Screen between the clicks, into a
// report file that takes no record (on /dev/full).
TEST_F(RunAllocations, MouseSessionWithAFailedRecordAllocatesNothing)
{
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
    EXPECT_EQ(run(1, ""), 1);
    EXPECT_EQ(allocations, 0);
    EXPECT_NE(out.find("nao pode ser gravado"), std::string::npos) << out;
    struct stat st;
    EXPECT_EQ(stat("zantiro-001.png", &st), 0) << "no screenshot";
    EXPECT_NE(out.find("construcao da ultima conica"), std::string::npos) << out;
}

}  // namespace
