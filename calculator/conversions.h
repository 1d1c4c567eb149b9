#pragma once

#include "calculationerror.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane {

// The text without the spaces and tabs around it, which every number a
// field takes may have.
std::string_view WithoutBlanks(std::string_view text);

// Reads a decimal number: optional spaces or tabs around it, an optional sign,
// digits with an optional fraction ("5", "5.", ".5", "10.5") and an optional
// exponent ("1e2", "1E-3"). The result never depends on the user's locale.
// Throws CalculationError for anything else, including the empty text, nan,
// inf, hexadecimal, digit separators, and magnitudes beyond a double.
double ParseNumber(std::string_view text);

// ParseNumber of a request field, whose name the CalculationError carries.
double ParseField(std::string_view text, std::string_view field);

[[noreturn]] void ThrowOutsideRange();

// The nearest integer to a value whose magnitude is below 2^63, an exact
// half going to the even neighbour, independent of the floating-point
// rounding mode. Below 2^63 the truncated magnitude is exact, and so is the
// fraction it leaves (from 2^52 on every double is whole), so comparing the
// fraction with a half decides the rounding without any rounding of its own.
inline std::int64_t RoundedBelow2To63(double value) {
    const double magnitude = std::fabs(value);
    const auto whole = static_cast<std::int64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);
    // Without branches: which way a level rounds is as good as random, and
    // a mispredicted branch costs more than all of this. whole + 1 cannot
    // overflow, as a fraction is left only below 2^52.
    const bool up = (fraction > 0.5) | ((fraction == 0.5) & ((whole & 1) != 0));
    const std::int64_t rounded = whole + static_cast<int>(up);
    return value < 0.0 ? -rounded : rounded;
}

// The nearest 32-bit integer, as RoundedBelow2To63 rounds. Throws
// CalculationError when the value is not finite or the result leaves the
// 32-bit range. Inline, as every level of every loop rounds.
inline std::int32_t RoundToInteger(double value) {
    // The test also refuses nan and the infinities.
    if (!(std::fabs(value) < 0x1p32)) {
        ThrowOutsideRange();
    }
    const std::int64_t rounded = RoundedBelow2To63(value);
    if (rounded < INT32_MIN || rounded > INT32_MAX) {
        ThrowOutsideRange();
    }
    return static_cast<std::int32_t>(rounded);
}

// The same rounding to the nearest 64-bit integer, for figures that are
// kept in 64 bits. Throws CalculationError when the value is not finite or
// the result leaves the 64-bit range.
std::int64_t RoundToInteger64(double value);

// Decimal digits with a leading "-" for negative values.
std::string IntegerText(std::int32_t value);

// Seconds as hours and minutes, "HH:MM", hours not limited to two digits;
// the seconds below a full minute are dropped. Takes the plan's 64-bit
// counts as well as the calculation's 32-bit ones.
std::string FormatDuration(std::int64_t seconds);

} // namespace tallyvane
