// On the page a whole file is a download: its bytes gather in the page's
// memory file system under a hidden name, and naming it offers it under that
// name (the browser keeps it from replacing another). The page runs one
// program at a time: no other writer can take a name between two calls.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/web/page_bridge.h"
#include "host/whole_file.h"

namespace host {

void begin_whole_file(whole_file& f, const char* folder)
{
    static unsigned serial = 0;
    f = whole_file{};
    std::snprintf(f.temp_name, sizeof f.temp_name, "%s/.zantiro-%u.tmp", folder, serial++);
    f.fd = ::open(f.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, 0644);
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
    const char* at = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(f.fd, at, n);
        if (w <= 0) {
            const int error = w < 0 ? errno : EIO;
            drop_whole_file(f);
            f.error = error;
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
    const int error = f.error != 0 ? f.error : (::close(f.fd) == 0 ? 0 : errno);
    f.fd = -1;
    if (error == 0)
        zantiro_page_download(f.temp_name, name);
    drop_whole_file(f);
    return error;
}

// The page numbers its downloads itself, pictures and animations alike.
int name_whole_file_free(whole_file& f, const char* extension, const char*, char* name_out,
                         size_t name_size)
{
    char name[48];
    zantiro_page_name(extension, name, sizeof name);
    const int error = name_whole_file(f, name);
    if (error == 0 && name_out && name_size > 0)
        std::snprintf(name_out, name_size, "%s", name);
    return error;
}

}  // namespace host
