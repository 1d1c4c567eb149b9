#pragma once

#include "calculationerror.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane {

// Reads a decimal number: optional spaces or tabs around it, an optional sign,
// digits with an optional fraction ("5", "5.", ".5", "10.5") and an optional
// exponent ("1e2", "1E-3"). The result never depends on the user's locale.
// Throws CalculationError for anything else, including the empty text, nan,
// inf, hexadecimal, digit separators, and magnitudes beyond a double.
double ParseNumber(std::string_view text);

[[noreturn]] void ThrowOutsideRange();

// The nearest 32-bit integer, an exact half going to the even neighbour.
// Independent of the floating-point rounding mode. Throws CalculationError
// when the value is not finite or the result leaves the 32-bit range.
// Inline, as every level of every loop rounds.
inline std::int32_t RoundToInteger(double value) {
    // Below 2^32 the fraction left by truncating the magnitude is exact, so
    // comparing it with a half decides the rounding without any rounding of
    // its own and without consulting the current rounding mode. The test
    // also refuses nan and the infinities.
    const double magnitude = std::fabs(value);
    if (!(magnitude < 0x1p32)) {
        ThrowOutsideRange();
    }
    const auto whole = static_cast<std::int64_t>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);
    // Without branches: which way a level rounds is as good as random, and
    // a mispredicted branch costs more than all of this.
    const bool up = (fraction > 0.5) | ((fraction == 0.5) & ((whole & 1) != 0));
    const std::int64_t rounded = whole + static_cast<int>(up);
    const std::int64_t signedRounded = value < 0.0 ? -rounded : rounded;
    if (signedRounded < INT32_MIN || signedRounded > INT32_MAX) {
        ThrowOutsideRange();
    }
    return static_cast<std::int32_t>(signedRounded);
}

// The largest whole number not greater than the value.
double RoundDown(double value);

// Decimal digits with a leading "-" for negative values.
std::string IntegerText(std::int32_t value);

// A whole value as text: one leading space when it is not negative, a leading
// "-" otherwise.
std::string NumberText(double value);

// Replaces every non-overlapping occurrence of find, left to right, without
// searching replaced text again. Positions are limited to 16 bits as in the
// duration text it serves: a find longer than 32,767 characters, or a match
// reaching past position 32,767, throws CalculationError. find must not be
// empty.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);

// Seconds as hours and minutes, "HH:MM", hours not limited to two digits;
// the seconds below a full minute are dropped.
std::string FormatDuration(std::int32_t seconds);

// A counter below this cannot be stepped by 1 reliably: from there on adding 1
// may round back to the same value.
inline constexpr double kLowestLoopStart = -9007199254740992.0; // -2^53

// Runs body(counter) for counter = start, start + 1, ... while counter <= end,
// the counter being a double that grows by 1 each time, exactly as a plain
// loop over a real counter does.
//
// quietThrough() gives a whole level (or -infinity) the caller vouches for:
// for every counter value not above it, body has no effect at all. It is
// asked only when the start is low enough for it to matter. The negative
// part of those values is stepped over in one jump instead of one by one, so a
// start of -1e15 costs nothing. The jump lands exactly where the plain loop
// would: while a negative counter above -2^53 steps towards zero, every step
// is exact, so the plain loop's values are start + k. Quiet levels above -1
// are walked one by one, because from there on the plain loop's additions
// can round. Below -2^53 the plain loop can stall forever, so a loop that
// would run from such a start throws CalculationError.
template <typename Quiet, typename Body>
void CountedLoop(double start, double end, Quiet&& quietThrough, Body&& body) {
    double counter = start;
    if (!(counter <= end)) {
        return;
    }
    if (counter <= kLowestLoopStart) {
        throw CalculationError("loop start too low to count from");
    }
    if (counter <= -1.0) {
        const double quiet = quietThrough();
        const double jumpThrough = quiet < -1.0 ? quiet : -1.0;
        if (counter <= jumpThrough) {
            // Both are exact: |counter| >= 1, so its fraction has no more
            // bits than counter itself, and the landing value lies between
            // the two.
            const double fraction = counter - std::floor(counter);
            counter = fraction == 0.0 ? jumpThrough + 1.0 : jumpThrough + fraction;
        }
    }
    for (; counter <= end; counter += 1.0) {
        body(counter);
    }
}

} // namespace tallyvane
