#pragma once

#include "doubledouble.h"

#include <array>
#include <cmath>

namespace tallyvane {

// The whole powers of one base, worked out once per process for the levels
// a loop can reach, and the base's logarithm for its other powers.
struct WholePowers {
    static constexpr int kLowest = -64;
    static constexpr int kCount = 256;

    double base = 0.0;
    DoubleDouble log;                                      // within 2^-106, relatively
    std::array<SplitDoubleDouble, kCount> approximation{}; // within ErrorOf(n)
    std::array<double, kCount> nearest{};                  // correctly rounded

    static bool Holds(double n) { return n >= kLowest && n < kLowest + kCount; }
    static int IndexOf(double n) { return static_cast<int>(n) - kLowest; }

    // Each step away from base^0 = 1 is one double-double product: by the
    // base (1.5u^2 + 4u^3) or by its reciprocal (16u^2, and the reciprocal's
    // own u^2), so at most kStepError. n steps compound to at most
    // (1 + e)^n - 1 <= n e / (1 - n e), below ErrorOf(n).
    static constexpr double kUnitSquared = 0x1p-106; // u^2, u = 2^-53
    static constexpr double kStepError = 17 * kUnitSquared;
    static constexpr double kErrorPerStep = 0x1p-101;
    static double ErrorOf(double n) { return std::fabs(n) * kErrorPerStep; }
    static constexpr int kFarthest =
        -kLowest > kLowest + kCount - 1 ? -kLowest : kLowest + kCount - 1;
    // ErrorOf every n held.
    static constexpr double kLargestError = 0x1p-93;

    static_assert(1.5 * kUnitSquared + 4 * 0x1p-159 <= kStepError);
    static_assert(kStepError / (1.0 - kFarthest * kStepError) <= kErrorPerStep);
    static_assert(kFarthest * kErrorPerStep <= kLargestError);
};

} // namespace tallyvane
