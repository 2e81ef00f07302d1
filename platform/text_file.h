// Text files as the DOS run-time wrote them: every line feed becomes CR LF.
#pragma once

#include <cstdio>

namespace platform {

// Opens (creating or emptying) a file for writing in text mode: each '\n'
// written reaches the file as CR LF, every other byte unchanged. nullptr when
// the file cannot be created. A failed write sets the stream's error flag.
FILE* open_text_file(const char* path);

}  // namespace platform
