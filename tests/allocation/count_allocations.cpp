// Counts every allocation of a whole process, loaded with LD_PRELOAD ahead of
// every library: malloc, calloc, realloc, reallocarray, the aligned calls and
// the operator new family are replaced here, so the C library's own calls
// (fopen, strdup, pthread_create, ...) and every shared library's come
// through as well. Each one is handed to the C library's allocator; free and
// the deletes go back to it.
//
// Counting is off at first. It is switched on by zantiro_count_allocations(1)
// (a test in the same process finds it with dlsym) or by SIGURG, which the
// program leaves alone (a script sends it once start-up is over, and again
// to end the counting). When ZANTIRO_ALLOCATIONS names a file, the count is
// written there at exit, and the call stacks of the first few allocations
// counted on standard error. ZANTIRO_ALLOCATIONS_EXEMPT names libraries
// whose allocations pass uncounted (see below).
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> counted{0};

// The call stacks of the first allocations counted.
constexpr int kept_stacks = 8;
constexpr int stack_depth = 24;
void* stacks[kept_stacks][stack_depth];
int depths[kept_stacks];
thread_local bool in_count = false;

// Libraries whose allocations, and those made on their behalf deeper
// down, are not counted: the fragments of their file names, from
// ZANTIRO_ALLOCATIONS_EXEMPT (separated by colons), read at load.
constexpr int max_exempt = 8;
char exempt_text[256];
const char* exempt[max_exempt];
int exempt_count = 0;

bool in_exempt_library(void* const* frames, int depth)
{
    for (int i = 1; i < depth; ++i) {
        Dl_info where;
        if (dladdr(frames[i], &where) == 0 || where.dli_fname == nullptr)
            continue;
        for (int e = 0; e < exempt_count; ++e)
            if (std::strstr(where.dli_fname, exempt[e]) != nullptr)
                return true;
    }
    return false;
}

void count_one()
{
    if (!counting.load(std::memory_order_relaxed) || in_count)
        return;
    in_count = true;
    void* frames[stack_depth];
    const int depth = backtrace(frames, stack_depth);
    if (exempt_count == 0 || !in_exempt_library(frames, depth)) {
        const long n = counted.fetch_add(1);
        if (n < kept_stacks) {
            std::memcpy(stacks[n], frames, sizeof frames);
            depths[n] = depth;
        }
    }
    in_count = false;
}

// The signal switches the counting on, and a second one off again.
void switch_counting(int)
{
    counting = !counting.load();
}

void write_report()
{
    const char* name = std::getenv("ZANTIRO_ALLOCATIONS");
    if (name == nullptr || *name == '\0')
        return;
    counting = false;
    const long n = counted.load();
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%ld\n", n);
        if (write(fd, text, static_cast<size_t>(length)) != length)
            _exit(99);
        close(fd);
    }
    for (long i = 0; i < n && i < kept_stacks; ++i) {
        dprintf(STDERR_FILENO, "allocation %ld after start-up:\n", i + 1);
        backtrace_symbols_fd(stacks[i], depths[i], STDERR_FILENO);
    }
}

__attribute__((constructor)) void set_up()
{
    // backtrace loads its unwinder on first use, which allocates: now.
    void* frame[2];
    backtrace(frame, 2);
    if (const char* names = std::getenv("ZANTIRO_ALLOCATIONS_EXEMPT")) {
        std::snprintf(exempt_text, sizeof exempt_text, "%s", names);
        for (char* at = exempt_text; at != nullptr && *at != '\0' && exempt_count < max_exempt;) {
            exempt[exempt_count++] = at;
            at = std::strchr(at, ':');
            if (at != nullptr)
                *at++ = '\0';
        }
    }
    struct sigaction act = {};
    act.sa_handler = switch_counting;
    act.sa_flags = SA_RESTART;
    sigemptyset(&act.sa_mask);
    sigaction(SIGURG, &act, nullptr);
    std::atexit(write_report);
}

void* aligned(size_t alignment, size_t n)
{
    return __libc_memalign(alignment, n);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void zantiro_count_allocations(int on)
{
    counting = on != 0;
}

__attribute__((visibility("default"))) long zantiro_allocations_counted()
{
    return counted.load();
}

__attribute__((visibility("default"))) void zantiro_reset_allocations()
{
    counted = 0;
}

void* malloc(size_t n)
{
    count_one();
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t size)
{
    count_one();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n)
{
    count_one();
    return __libc_realloc(p, n);
}

void* reallocarray(void* p, size_t n, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(n, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    count_one();
    return __libc_realloc(p, total);
}

void free(void* p)
{
    __libc_free(p);
}

void* memalign(size_t alignment, size_t n)
{
    count_one();
    return aligned(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n)
{
    count_one();
    return aligned(alignment, n);
}

int posix_memalign(void** out, size_t alignment, size_t n)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    count_one();
    void* p = aligned(alignment, n);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t n)
{
    count_one();
    return aligned(static_cast<size_t>(sysconf(_SC_PAGESIZE)), n);
}

void* pvalloc(size_t n)
{
    count_one();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return aligned(page, (n + page - 1) / page * page);
}

}  // extern "C"

// The operator new family, counted once each (not again as a malloc).
namespace {

void* new_block(size_t n)
{
    count_one();
    return __libc_malloc(n != 0 ? n : 1);
}

void* new_aligned(size_t n, std::align_val_t a)
{
    count_one();
    return aligned(static_cast<size_t>(a), n != 0 ? n : 1);
}

}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n)
{
    if (void* p = new_block(n))
        return p;
    std::abort();
}
void* operator new[](size_t n)
{
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    return new_block(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    return new_block(n);
}
void* operator new(size_t n, std::align_val_t a)
{
    if (void* p = new_aligned(n, a))
        return p;
    std::abort();
}
void* operator new[](size_t n, std::align_val_t a)
{
    return operator new(n, a);
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return new_aligned(n, a);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return new_aligned(n, a);
}
void operator delete(void* p) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    __libc_free(p);
}
