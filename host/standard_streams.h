// The three standard descriptors of a program started without some of them.
#pragma once

namespace host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file opened later takes their place (the report would then receive the
// texts of the screen, or a library's messages).
void open_missing_standard_streams();

// Makes stdout a stream that keeps the errno value of its first failed write
// (stdio forgets it once the buffer is dropped); buffered as before. A pipe
// whose reader is gone is such a failure (EPIPE), never a SIGPIPE. Both
// stdout and stdin then have fixed buffers: using them allocates nothing.
void watch_standard_output();
// Flushes stdout; 0 when everything written to it reached its descriptor,
// otherwise the errno value of the first failure (EIO when unknown).
int standard_output_error();

}  // namespace host
