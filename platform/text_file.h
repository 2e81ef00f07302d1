// Text files as the DOS run-time wrote them: every line feed becomes CR LF.
#pragma once

#include <cstdio>

namespace platform {

// Opens (creating or emptying) a file for writing in text mode; nullptr on failure.
FILE* open_text_file(const char* path);

}  // namespace platform
