// The page's standard streams: always open (the text screen), and written to
// the page byte by byte, so a failed write can only be stdio's own.
#include <cerrno>
#include <cstdio>

#include "host/standard_streams.h"

namespace host {

void open_missing_standard_streams() {}

void watch_standard_output() {}

int standard_output_error()
{
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && !std::ferror(stdout) ? 0 : EIO;
}

}  // namespace host
