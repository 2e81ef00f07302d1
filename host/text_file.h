// Text files as the DOS run-time wrote them: every line feed becomes CR LF.
#pragma once

#include <cstddef>
#include <cstdio>

namespace host {

// Opens (creating or emptying) a file for appending in text mode: each '\n'
// written reaches the file as CR LF, every other byte unchanged. The file is
// locked (flock) while it stays open, and emptied only once the lock is
// held. nullptr when the file cannot be created, with errno EWOULDBLOCK when
// another open file (another run) holds the lock: the file is then left as
// it was; ELOOP when the name is a symbolic link and ENXIO when it is a FIFO
// without a reader, both refused and left untouched. A failed write sets the
// stream's error flag.
FILE* open_text_file(const char* path);

// Appends len bytes of text to f as one whole: translated as above when f
// came from open_text_file, handed to the system in one write loop, and
// checked to be in the file. After a short or failed write the file is cut
// back to where it ended before, so it never holds part of a text; a file
// size limit is such a failure (EFBIG), never a SIGXFSZ. A reader
// of a pipe that went away is a failed write (EPIPE), never a SIGPIPE.
// Returns 0, or the errno value of the failure (ENOENT: the file was
// removed, so the text reached no file).
int write_text_whole(FILE* f, const char* text, size_t len);

}  // namespace host
