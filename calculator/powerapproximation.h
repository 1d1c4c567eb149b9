#pragma once

#include "doubledouble.h"

#include <array>
#include <cmath>
#include <optional>

namespace tallyvane {

// A value known to lie within relativeError (times its own magnitude) of an
// exact result.
struct PowerApproximation {
    DoubleDouble value;
    double relativeError = 0.0;
};

// The whole powers of one growth factor of the vocation profiles, worked out
// once per process: every level a loop can reach lies in this range.
struct WholePowers {
    static constexpr int kLowest = -64;
    static constexpr int kCount = 256;

    double base = 0.0;
    std::array<SplitDoubleDouble, kCount> approximation{}; // within ErrorOf(n)
    std::array<double, kCount> nearest{};                  // correctly rounded

    static bool Holds(double n) { return n >= kLowest && n < kLowest + kCount; }
    static int IndexOf(double n) { return static_cast<int>(n) - kLowest; }
    // Each step away from base^0 = 1 is one double-double product, by the
    // base (1.5u^2 + 4u^3) or by its reciprocal (16u^2, and the reciprocal's
    // own 2^-106): below 2^-101 a step, cross terms included.
    static double ErrorOf(double n) { return std::fabs(n) * 0x1p-101; }
    // ErrorOf every n held: 192 * 2^-101 < 2^-93.
    static constexpr double kLargestError = 0x1p-93;
};

// The whole powers of base, or nullptr when it is not a growth factor of
// the profiles.
const WholePowers* WholePowersOf(double base);

// base ^ exponent to about 90 bits, with a proven bound on its error, for
// the growth factors of the vocation profiles. Nothing when the base is
// another number or the result would come near the ends of the double range
// (|result| beyond e^±600): the caller then falls back on exact arithmetic.
std::optional<PowerApproximation> ApproximatePower(double base, double exponent);

// Whether y.hi is the double nearest to an exact value t that y
// approximates within relativeError, for |y.hi| inside 2^±900, where the
// low part holds every bit and the bound holds. A bound above 2^-60 decides
// nothing.
//
// Why: let h = y.hi, l = y.lo (|l| at most half an ulp of h), and let H be
// half the distance from h to its nearer neighbour (a quarter ulp below a
// power of two), so |h| <= 2^54 H. Take r = max(relativeError, 2^-100) and
// e = 1 + 2^56 r. The test passes when h + RN(l * e) rounds back to h, that
// is when |RN(l * e)| <= H, so |l| <= H / (e (1 - 2^-53)). Then
//   |t - h| <= |l| + r |t| <= H (1 / (e (1 - 2^-53)) + 2^54 r (1 + 2^-51)),
// which is about H (1 - 3 * 2^54 r + 2^-53), below H for r from 2^-100 to
// 2^-60: t is strictly nearer to h than to any other double. Any bit of
// doubt makes the test fail, never pass.
inline bool IsNearest(DoubleDouble y, double relativeError) {
    const double r = relativeError > 0x1p-100 ? relativeError : 0x1p-100;
    const double e = 1.0 + 0x1p56 * r;
    return r <= 0x1p-60 && y.hi == y.hi + y.lo * e;
}

// The double nearest to the exact value, when the approximation decides it.
// Nothing when it straddles a rounding boundary, or when the value is not
// comfortably inside the range of normal doubles.
inline std::optional<double> NearestIfCertain(const PowerApproximation& approximation) {
    const double magnitude = std::fabs(approximation.value.hi);
    if (magnitude >= 0x1p-900 && magnitude <= 0x1p900 &&
        IsNearest(approximation.value, approximation.relativeError)) {
        return approximation.value.hi;
    }
    return std::nullopt;
}

} // namespace tallyvane
