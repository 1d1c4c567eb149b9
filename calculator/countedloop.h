#pragma once

#include "calculationerror.h"

#include <cmath>

namespace tallyvane {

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

// The highest whole level at which factor * growth ^ (level - offset) is
// still at most bound: every lower level gives no more (growth > 1 and a
// correctly rounded power never decreases), so a loop body that ignores
// such amounts is quiet up to there, as CountedLoop's quietThrough.
double QuietThrough(double factor, double growth, double offset, double bound);

} // namespace tallyvane
