// The three standard descriptors of a program started without some of them.
#pragma once

namespace host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file opened later takes their place (the report would then receive the
// texts of the screen, or a library's messages).
void open_missing_standard_streams();

}  // namespace host
