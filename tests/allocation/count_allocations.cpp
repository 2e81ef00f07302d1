// Counts every allocation of a whole process, loaded with LD_PRELOAD ahead of
// every library: malloc, calloc, realloc, reallocarray, the aligned calls and
// the operator new family are replaced here, so the C library's own calls
// (fopen, strdup, pthread_create, ...) and every shared library's come
// through as well. Each one is handed to the C library's allocator; free and
// the deletes go back to it.
//
// Counting is off at first. It is switched on by zantiro_count_allocations(1)
// (a test in the same process finds it with dlsym) or by SIGURG, which the
// program leaves alone (a script sends it once start-up is over). When
// ZANTIRO_ALLOCATIONS names a file, the count is written there at exit, and
// the call stacks of the first few allocations counted on standard error.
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
constexpr int kept_stacks = 4;
constexpr int stack_depth = 24;
void* stacks[kept_stacks][stack_depth];
int depths[kept_stacks];
thread_local bool in_count = false;

void count_one()
{
    if (!counting.load(std::memory_order_relaxed) || in_count)
        return;
    in_count = true;
    const long n = counted.fetch_add(1);
    if (n < kept_stacks)
        depths[n] = backtrace(stacks[n], stack_depth);
    in_count = false;
}

void start_counting(int)
{
    counting = true;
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
    struct sigaction act = {};
    act.sa_handler = start_counting;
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
