// A file that appears whole or not at all: its bytes go to a file without a
// name in the current folder, which is given its name only once complete, so
// that a run killed while writing leaves no part of a file under any name.
#pragma once

#include <cstddef>

namespace host {

struct whole_file {
    int fd = -1;
    int error = 0;            // the first failure, kept to the end
    char temp_name[4096 + 40] = "";  // where the folder takes no file without a name
};

// Starts a file in that folder, where it is to be named (O_TMPFILE; where
// the folder takes none, a hidden temporary name, removed again unless the
// file is named). A failure is kept in f.error.
void begin_whole_file(whole_file& f, const char* folder = ".");
// Appends n bytes. After a failure the file is dropped at once (a full disk
// gets its room back) and nothing more is written; a file size limit is such
// a failure (EFBIG), never a SIGXFSZ.
void write_whole(whole_file& f, const void* bytes, size_t n);
// Gives the finished file that name, never replacing anything there (a
// file, a link, even a dangling one): 0, EEXIST when the name is taken, or
// the errno value of the first failure. Unless it returns EEXIST the file is
// ended: named, or gone.
int name_whole_file(whole_file& f, const char* name);
// Gives it the first free name zantiro-NNN<extension> (zantiro-1000 after
// 999, and so on); with also_free (an extension such as ".gif") that number
// must be free with it as well, for a file saved beside. 0 and the name in
// name_out, or the errno value of the failure; the file is ended either way.
int name_whole_file_free(whole_file& f, const char* extension, const char* also_free,
                         char* name_out, size_t name_size);
// Ends it without a name.
void drop_whole_file(whole_file& f);

}  // namespace host
