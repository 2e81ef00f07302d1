// std::bit_cast, which older standard libraries lack (emscripten 3.1's).
#pragma once

#include <bit>

template <class To, class From>
constexpr To bit_copy(From v)
{
#ifdef __cpp_lib_bit_cast
    return std::bit_cast<To>(v);
#else
    return __builtin_bit_cast(To, v);
#endif
}
