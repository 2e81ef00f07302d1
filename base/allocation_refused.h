// Put before every source of the program's own layers (the build's -include):
// the C library's allocation calls then fail to compile there. The standard
// headers that declare or use them come first, so only our code is refused.
// operator new has no such guard; the link check in the tests finds it.
#pragma once

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#pragma GCC poison malloc calloc realloc reallocarray free aligned_alloc posix_memalign
#pragma GCC poison valloc pvalloc memalign strdup strndup wcsdup asprintf vasprintf
#pragma GCC poison getline getdelim open_memstream realpath tempnam
