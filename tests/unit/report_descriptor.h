// The open report file's descriptor replaced by a device, for runs whose
// records must fail: the report itself is never reached through a link.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Puts the device (e.g. /dev/full) in place of the descriptor this process
// holds on ./zantiro.txt; false when none is open. Allocates nothing.
inline bool put_report_on(const char* device)
{
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr)
        return false;
    const size_t length = std::strlen(here);
    for (int fd = 3; fd < 1024; ++fd) {
        char link[32];
        char target[4096 + 16];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (n < 0)
            continue;
        target[n] = '\0';
        if (std::strncmp(target, here, length) != 0 || std::strcmp(target + length, "/zantiro.txt") != 0)
            continue;
        const int other = open(device, O_WRONLY | O_CLOEXEC);
        if (other < 0)
            return false;
        const bool put = dup3(other, fd, O_CLOEXEC) == fd;
        close(other);
        return put;
    }
    return false;
}
