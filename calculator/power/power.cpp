#include "power.h"

#include "doubledouble.h"
#include "powerapproximation.h"

#include <cmath>
#include <mpfr.h>
#include <optional>

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace tallyvane {
namespace {

// Exact products stay exact for small whole exponents of numbers with few
// significant bits (whole levels, 2, 1.5, 3): then a plain product, and for a
// negative exponent a single division, is already the correctly rounded
// result. Returns false as soon as a step would round, leaving the rest to
// MPFR.
bool TryExactPower(double base, double exponent, double& result) {
    constexpr double kMaxExactExponent = 64.0;
    if (exponent != std::floor(exponent) || std::fabs(exponent) > kMaxExactExponent ||
        !std::isfinite(base) || base == 0.0) {
        return false;
    }
    // Below this, the rounding error of a product may itself be subnormal
    // and could no longer be told exactly.
    constexpr double kSmallestSafe = 0x1p-900;
    const int count = static_cast<int>(std::fabs(exponent));
    double product = 1.0;
    for (int i = 0; i < count; ++i) {
        const double next = product * base;
        if (!std::isfinite(next) || std::fabs(next) < kSmallestSafe ||
            TwoProduct(product, base).lo != 0.0) {
            return false;
        }
        product = next;
    }
    result = exponent < 0.0 ? 1.0 / product : product;
    return true;
}

// MPFR works in its own exponent range; narrowing it to a double's for the
// call lets mpfr_subnormalize round tiny results the way a double would,
// instead of rounding twice.
class DoubleExponentRange {
public:
    DoubleExponentRange() : m_emin(mpfr_get_emin()), m_emax(mpfr_get_emax()) {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
    ~DoubleExponentRange() {
        mpfr_set_emin(m_emin);
        mpfr_set_emax(m_emax);
    }
    DoubleExponentRange(const DoubleExponentRange&) = delete;
    DoubleExponentRange& operator=(const DoubleExponentRange&) = delete;

private:
    mpfr_exp_t m_emin;
    mpfr_exp_t m_emax;
};

double MpfrPower(double base, double exponent) {
    const DoubleExponentRange range;
    mpfr_t x, y, r;
    mpfr_inits2(53, x, y, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(x, base, MPFR_RNDN);
    mpfr_set_d(y, exponent, MPFR_RNDN);
    const int inexact = mpfr_pow(r, x, y, MPFR_RNDN);
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const double result = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    return result;
}

} // namespace

double Power(double base, double exponent) {
    if (!kDoubleDoubleHolds) {
        // Not even a single product is rounded once here.
        return MpfrPower(base, exponent);
    }
    if (exponent == 2.0) {
        return base * base; // one IEEE product: correctly rounded, always
    }
    double result = 0.0;
    if (TryExactPower(base, exponent, result)) {
        return result;
    }
    std::optional<PowerApproximation> approximation;
    if (exponent == 3.0) {
        // An exact square times the base once more: one product by a double.
        constexpr double kCubeError = 0x1p-104;
        static_assert(1.5 * 0x1p-106 + 4 * 0x1p-159 <= kCubeError);
        static_assert(kCubeError <= kLargestDecidingError);
        approximation = {Multiply(TwoProduct(base, base), base), kCubeError};
    } else if (exponent == std::floor(exponent) && std::fabs(exponent) <= kLargestWholeExponent &&
               std::isfinite(base) && base != 0.0) {
        approximation = ApproximateWholePower(base, static_cast<int>(exponent));
    }
    if (approximation) {
        if (const auto nearest = NearestIfCertain(*approximation)) {
            return *nearest;
        }
    }
    return MpfrPower(base, exponent);
}

} // namespace tallyvane
