#!/bin/sh
# The program's own layer libraries (given as arguments) call no allocation
# function and throw nothing: none of them refers to operator new, the C
# library's allocation calls or the exception run-time.
set -u
refused='^(_Znw|_Zna|malloc$|calloc$|realloc$|reallocarray$|aligned_alloc$|posix_memalign$|valloc$|memalign$|strdup$|strndup$|wcsdup$|asprintf$|vasprintf$|getline$|getdelim$|open_memstream$|__cxa_allocate_exception$|__cxa_throw$|__cxa_begin_catch$)'
status=0
for library in "$@"; do
    found=$(nm -u --format=posix "$library" | awk '{print $1}' | grep -E "$refused" | sort -u)
    if [ -n "$found" ]; then
        echo "$library refers to:"
        echo "$found" | c++filt | sed 's/^/    /'
        status=1
    fi
done
exit $status
