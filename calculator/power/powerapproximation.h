#pragma once

#include "doubledouble.h"
#include "wholepowers.h"

#include <cmath>
#include <optional>

namespace tallyvane {

// A value known to lie within relativeError (times its own magnitude) of an
// exact result.
struct PowerApproximation {
    DoubleDouble value;
    double relativeError = 0.0;
};

// powers.base ^ exponent to about 95 bits, with a proven bound on its error
// (below 2^-95 for |exponent| < 1, see Exp). Nothing when the result would
// come near the ends of the double range (|result| beyond e^±600), or where
// double-double arithmetic does not hold: the caller then falls back on
// exact arithmetic.
std::optional<PowerApproximation> ApproximatePower(const WholePowers& powers, double exponent);

// The bound ApproximatePower gives for any |exponent| < 1 of a base the
// tables hold: PowerSequence's fractions.
inline constexpr double kFractionPowerError = 0x1p-95;

// base ^ n for a whole n, 0 < |n| <= kLargestWholeExponent, by binary
// powering, within (|n| + 12) 2^-101; nothing when a step leaves 2^±900.
inline constexpr int kLargestWholeExponent = 2047;
std::optional<PowerApproximation> ApproximateWholePower(double base, int n);

// The largest relative error with which IsNearest can decide anything.
inline constexpr double kLargestDecidingError = 0x1p-60;

// Whether y.hi is the double nearest to an exact value t that y
// approximates within relativeError, for |y.hi| inside 2^±900, where the
// low part holds every bit and the bound holds. A bound above 2^-60 decides
// nothing, and so does any bound where double-double arithmetic does not
// hold.
//
// Why: let h = y.hi, l = y.lo (|l| at most half an ulp of h), and let H be
// half the distance from h to its nearer neighbour (a quarter ulp below a
// power of two), so |h| <= 2^54 H. Take r = max(relativeError, 2^-100) and
// e = 1 + 2^56 r. The test passes when h + RN(l * e) rounds back to h, that
// is when |RN(l * e)| <= H, so |l| <= H / (e (1 - 2^-53)). Then
//   |t - h| <= |l| + r |t| <= H (1 / (e (1 - 2^-53)) + 2^54 r (1 + 2^-51)),
// and the factor of H is below 1 for r from 2^-100 to 2^-60 (it falls
// with r there, checked at both ends below): t is strictly nearer to h than
// to any other double. Any bit of doubt makes the test fail, never pass.
inline bool IsNearest(DoubleDouble y, double relativeError) {
    const double r = relativeError > 0x1p-100 ? relativeError : 0x1p-100;
    const double e = 1.0 + 0x1p56 * r;
    // Where doubles are evaluated wider, neither sum nor product is rounded
    // as the proof needs: then nothing is decided.
    return kDoubleDoubleHolds && r <= kLargestDecidingError && y.hi == y.hi + Rounded(y.lo * e);
}

namespace nearest_proof {
constexpr double FactorOfH(double r) {
    return 1.0 / ((1.0 + 0x1p56 * r) * (1.0 - 0x1p-53)) + 0x1p54 * r * (1.0 + 0x1p-51);
}
// Below 1 with room for the rounding of this very check.
static_assert(FactorOfH(0x1p-100) < 1.0 - 0x1p-46);
static_assert(FactorOfH(kLargestDecidingError) < 1.0 - 0x1p-46);
} // namespace nearest_proof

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
