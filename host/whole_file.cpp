#include "host/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/size_limit_signal.h"

namespace host {

namespace {

// Numbers go on past 999 (zantiro-1000.png); this only bounds the search.
constexpr long max_number = 99999999;

int open_unnamed(const char* folder)
{
    int fd;
    do
        fd = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A hidden name of this process's own in the folder, created exclusively.
template <size_t size>
int open_temporary(const char* folder, char (&name)[size])
{
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        if (std::snprintf(name, sizeof name, "%s/.zantiro-%ld-%u.tmp", folder,
                          static_cast<long>(::getpid()), serial++) >= static_cast<int>(size)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd;
        do
            fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Links the unnamed file to name: through /proc, which anyone may do, or by
// its descriptor alone, which needs the privilege to do so.
int link_unnamed(int fd, const char* name)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    if (error != ENOENT)
        return error;
    // No /proc, or no folder any more: the first cause stands unless this works.
    return ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0 ? 0 : error;
}

}  // namespace

void begin_whole_file(whole_file& f, const char* folder)
{
    f = whole_file{};
    f.fd = open_unnamed(folder);
    // Refused (a file system without them, a folder deleted): a named one
    // then, whose failure names the cause better.
    if (f.fd < 0)
        f.fd = open_temporary(folder, f.temp_name);
    if (f.fd < 0) {
        f.error = errno != 0 ? errno : EIO;
        f.temp_name[0] = '\0';
    }
}

void drop_whole_file(whole_file& f)
{
    if (f.fd >= 0)
        ::close(f.fd);
    if (f.temp_name[0] != '\0')
        ::unlink(f.temp_name);
    f = whole_file{};
}

void write_whole(whole_file& f, const void* bytes, size_t n)
{
    if (f.fd < 0 || f.error != 0)
        return;
    size_limit_signal_ignored limit;
    const char* at = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(f.fd, at, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            f.error = w < 0 ? errno : EIO;
            // What it took goes at once: a full disk has room again for
            // what matters more (the records, the picture).
            const whole_file failed = f;
            drop_whole_file(f);
            f.error = failed.error;
            return;
        }
        at += w;
        n -= static_cast<size_t>(w);
    }
}

int name_whole_file(whole_file& f, const char* name)
{
    if (f.fd < 0 && f.error == 0)
        f.error = EBADF;
    if (f.error != 0) {
        const int error = f.error;
        drop_whole_file(f);
        return error;
    }
    int error = f.temp_name[0] != '\0' ? (::link(f.temp_name, name) == 0 ? 0 : errno)
                                       : link_unnamed(f.fd, name);
    if (error == EEXIST)
        return error;  // kept for another name
    if (error == 0) {
        const int fd = f.fd;
        f.fd = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            error = errno;  // its bytes may not all be there: not under that name
            ::unlink(name);
        }
    }
    drop_whole_file(f);
    return error;
}

int name_whole_file_free(whole_file& f, const char* extension, const char* also_free,
                         char* name_out, size_t name_size)
{
    // The first free number; a taken name costs one failed link, so even
    // thousands of earlier files are passed over at once.
    for (long n = 1; n <= max_number; ++n) {
        if (also_free) {
            char beside[48];
            std::snprintf(beside, sizeof beside, "zantiro-%03ld%s", n, also_free);
            struct stat st;
            if (::lstat(beside, &st) == 0)
                continue;
        }
        char name[48];
        std::snprintf(name, sizeof name, "zantiro-%03ld%s", n, extension);
        const int error = name_whole_file(f, name);
        if (error == EEXIST)
            continue;
        if (error == 0 && name_out && name_size > 0)
            std::snprintf(name_out, name_size, "%s", name);
        return error;
    }
    drop_whole_file(f);
    return EEXIST;
}

}  // namespace host
