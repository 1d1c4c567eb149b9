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

// 1 / a as a double-double, within 9u^2: q = RN(1 / a) and the exact
// residual e = 1 - q a (q a = ph + pl exactly, 1 - ph exact as ph is within
// 2u of 1, and the difference with pl off by at most 2u^2), then
// 1 / a = q (1 + e + e^2 + ...), of which q + RN(q e) keeps all but 8u^2.
constexpr double kReciprocalError = 9 * 0x1p-106;
static_assert(2 * 0x1p-106 + 2 * 0x1p-106 + 4 * 0x1p-106 <= kReciprocalError);
DoubleDouble Reciprocal(double a) {
    const double q = 1.0 / a;
    const DoubleDouble qa = TwoProduct(q, a);
    const double e = (1.0 - qa.hi) - qa.lo;
    return FastTwoSum(q, Rounded(q * e));
}

// base ^ n for a whole n by binary powering in double-double, or nothing
// when a step leaves 2^±900. Each squaring doubles the relative error of
// base^(2^k) and adds 17u^2 (its own 16u^2 and the square of the error),
// each product adds the factor's error and 17u^2, and a negative n starts
// from the reciprocal's 9u^2: for |n| below 2^11, in all at most
// 26u^2 |n| + 17u^2 * 2 * 11 < 2^-101 (|n| + 12).
std::optional<PowerApproximation> ApproximateWholePower(double base, int n) {
    constexpr int kLargest = 2047;
    if (n == 0 || n < -kLargest || n > kLargest) {
        return std::nullopt;
    }
    auto inRange = [](double x) {
        const double magnitude = std::fabs(x);
        return magnitude >= 0x1p-900 && magnitude <= 0x1p900;
    };
    DoubleDouble factor = n > 0 ? DoubleDouble{base, 0.0} : Reciprocal(base);
    unsigned remaining = static_cast<unsigned>(n > 0 ? n : -n);
    const int magnitude = static_cast<int>(remaining);
    std::optional<DoubleDouble> product;
    while (true) {
        if (!inRange(factor.hi)) {
            return std::nullopt;
        }
        if (remaining & 1u) {
            product = product ? Multiply(*product, factor) : factor;
            if (!inRange(product->hi)) {
                return std::nullopt;
            }
        }
        remaining >>= 1;
        if (remaining == 0) {
            break;
        }
        factor = Multiply(factor, factor);
    }
    return PowerApproximation{*product, (magnitude + 12) * 0x1p-101};
}
static_assert(17 + kReciprocalError / 0x1p-106 <= 26);
static_assert(26 * 2047 + 17 * 2 * 11 <= 32 * (2047 + 12));
static_assert((2047 + 12) * 0x1p-101 <= 0x1p-60); // decides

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
        // An exact square times the base once more: within 2^-104.
        static_assert(1.5 * 0x1p-106 + 4 * 0x1p-159 <= 0x1p-104);
        approximation = {Multiply(TwoProduct(base, base), base), 0x1p-104};
    } else if (exponent == std::floor(exponent) && std::fabs(exponent) < 0x1p11 &&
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
