#pragma once

#include <charconv>
#include <version>

namespace tallyvane {

// Stand-ins for the part of C++17 that libc++ 13, the library of the
// WebAssembly build, lacks: floating-point from_chars and to_chars. They are
// compiled everywhere, so that the native tests can hold them against the
// standard library's own.
namespace fallback {

// from_chars for a double in chars_format::general, decimal digits only (no
// inf, nan or hexadecimal): an optional "-", digits with an optional point,
// an optional exponent. Correctly rounded and independent of the locale; a
// value that overflows, or underflows to zero, is result_out_of_range and
// leaves value untouched, as libstdc++ does.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

} // namespace fallback

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return fallback::FromChars(first, last, value);
#endif
}

} // namespace tallyvane
