#pragma once

#include <cstring>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace tallyvane {

// std::bit_cast, or a copy of the bytes where the standard library lacks it
// (libc++ 13, which the WebAssembly build uses). The stand-in is compiled
// everywhere, so that the native tests can hold it against the real one.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCastByCopy(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <class To, class From>
To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return BitCastByCopy<To>(from);
#endif
}

} // namespace tallyvane
