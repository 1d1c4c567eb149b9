#include "powerapproximation.h"

#include "bitcast.h"
#include "powertables.h"

#include <array>
#include <cstdint>
#include <mpfr.h>

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace tallyvane {
namespace {

constexpr int kTaylorDegree = 14;
constexpr int kFirstPlainTerm = 8;
constexpr int kHalvings = 4; // exp(r) = exp(r / 16) ^ 16
constexpr double kLargestArgument = 600.0;

// The inequalities Exp's error bound rests on, so that a change to the
// degree, the halvings or the range cannot leave the proof behind.
namespace exp_proof {

constexpr double kU2 = 0x1p-106; // u^2
constexpr double kLn2 = 0.6931471805599453;

constexpr double PowerOf(double x, int n) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) {
        p *= x;
    }
    return p;
}
constexpr double Factorial(int n) {
    return n <= 1 ? 1.0 : n * Factorial(n - 1);
}

// |r| <= ln2 / 2 plus the rounding of k and x.lo; then |r / 16| below:
constexpr double kReduced = 0.0226;
static_assert(kLn2 / 2 * (1 + 0x1p-40) / (1 << kHalvings) < kReduced);
// 2^k stays a normal double, and so does the low part of the result.
static_assert(kLargestArgument / kLn2 + 1 + 54 < 1022);
// The series cut after kTaylorDegree leaves out less than 2^-122.
static_assert(PowerOf(kReduced, kTaylorDegree + 1) / Factorial(kTaylorDegree + 1) / (1 - kReduced) <
              0x1p-122);
// The terms from kFirstPlainTerm on sum to below 2^-59, so the plain
// doubles that carry them (a product and a sum a step, each off by at most
// u) come within 2^-108.
constexpr double kPlainTerms =
    PowerOf(kReduced, kFirstPlainTerm) / Factorial(kFirstPlainTerm) / (1 - kReduced);
static_assert(kPlainTerms < 0x1p-59);
static_assert(2 * (kTaylorDegree - kFirstPlainTerm + 1) * 0x1p-53 * 0x1p-59 <= 0x1p-108);
// Each double-double Horner step adds a sum (3u^2) and a product (16u^2),
// but its product is at most rho of the sum it enters, so the relative
// error e of the partial sums stays at the fixed point of
// e = 3u^2 + rho (e + 16u^2); with the plain terms and the cut series,
// exp(r / 16) is within 8u^2.
constexpr double kRho = kReduced * (1 + kReduced) / (1 - kReduced - kReduced * kReduced);
static_assert(kRho < 0.024);
constexpr double kSeriesError = (3 * kU2 + kRho * 16 * kU2) / (1 - kRho) + 0x1p-108 + 0x1p-122;
static_assert(kSeriesError <= 8 * kU2);
// Each squaring doubles a relative error e, adds e^2 and its own 16u^2:
// 8, 32, 80, 176, 368 u^2 after four.
constexpr double SquaredError() {
    double e = 8 * kU2;
    for (int i = 0; i < kHalvings; ++i) {
        e = 2 * e + e * e + 16 * kU2;
    }
    return e;
}
static_assert(SquaredError() < 0x1p-97);
// An argument off by d gives exp off by e^d - 1 <= 1.001 d relatively;
// with the series' own error e_s < 2^-97 the two compound to
// e_s + 1.001 d (1 + e_s), within kSeriesAndSquarings + 1.01 d.
constexpr double kSeriesAndSquarings = 0x1p-96;
static_assert(SquaredError() + 0x1p-97 <= kSeriesAndSquarings);

} // namespace exp_proof

// Exp's bound for an argument of magnitude at most absX that is within
// xError of the intended one: the series and squarings, and d, the
// argument's own error and that of its reduction by multiples of ln2.
constexpr double ExpError(double absX, double xError) {
    return exp_proof::kSeriesAndSquarings + 1.01 * (xError + absX * 0x1p-103 + 0x1p-104);
}

// exponent * ln(base) is off by |exponent * ln(base)| * 2^-104 at most
// (see ApproximatePower).
constexpr double kProductOfLogError = 0x1p-104;

// A fraction of a level, |exponent| < 1, of a base the tables hold:
// |ln(base)| <= max(base, 1 / base) - 1, and a little more for the rounding
// of the product and of absX.
constexpr double kLargestFractionArgument =
    (PowerTables::kLargestBase > 1 / PowerTables::kSmallestBase ? PowerTables::kLargestBase
                                                                : 1 / PowerTables::kSmallestBase) -
    1 + 0x1p-40;
constexpr double kLargestFractionArgumentError = kLargestFractionArgument * kProductOfLogError;
static_assert(ExpError(kLargestFractionArgument, kLargestFractionArgumentError) <=
              kFractionPowerError);

// Worked out once with MPFR at 128 bits and rounded to double-doubles: each
// is within 2^-106 of the exact constant, relatively.
struct Constants {
    DoubleDouble ln2;
    std::array<DoubleDouble, kTaylorDegree + 1> inverseFactorials{};
};

DoubleDouble ToDoubleDouble(mpfr_t x, mpfr_t scratch) {
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(scratch, x, hi, MPFR_RNDN); // exact: x has 128 bits, hi its leading 53
    return {hi, mpfr_get_d(scratch, MPFR_RNDN)};
}

Constants WorkOutConstants() {
    Constants c;
    mpfr_t x, scratch;
    mpfr_inits2(128, x, scratch, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_log2(x, MPFR_RNDN);
    c.ln2 = ToDoubleDouble(x, scratch);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    for (int k = 0; k <= kTaylorDegree; ++k) {
        if (k > 0) {
            mpfr_div_ui(x, x, static_cast<unsigned long>(k), MPFR_RNDN);
        }
        c.inverseFactorials[k] = ToDoubleDouble(x, scratch);
    }
    mpfr_clears(x, scratch, static_cast<mpfr_ptr>(nullptr));
    return c;
}

const Constants& TheConstants() {
    static const Constants constants = WorkOutConstants();
    return constants;
}

// 2^k for the exponents of normal doubles, built from its bits.
double PowerOfTwo(int k) {
    return BitCast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// exp(x) for |x.hi| <= 600, with a relative error below ExpError(|x|, xError),
// where xError bounds how far x itself is from the intended argument.
//
// Why: k = nearest(x / ln2) and r = x - k ln2 are formed with exact
// products and sums, except for ln2 itself (a double-double, off by
// k * 2^-106 * ln2 <= |x| * 2^-106 + 2^-106), the low part of k ln2 (rounded once:
// |x| * 2^-107) and two additions (3u^2 each, relative to |r| < 0.36): together
// below |x| * 2^-103 + 2^-104 in absolute terms. Then |r / 16| < 0.0226,
// where the Taylor series, summed as exp_proof sets out, is within 8u^2;
// four squarings bring that to 368u^2 < 2^-97, and scaling by 2^k is exact.
PowerApproximation Exp(DoubleDouble x, double xError) {
    const Constants& c = TheConstants();
    constexpr double kRoundingShift = 0x1.8p52; // rounds to a whole number
    constexpr double kInverseLn2 = 1.4426950408889634;
    const double k = (Rounded(x.hi * kInverseLn2) + kRoundingShift) - kRoundingShift;
    const DoubleDouble kLn2 = TwoProduct(k, c.ln2.hi);
    DoubleDouble r = TwoSum(x.hi, -kLn2.hi);
    r = Add(r, TwoSum(x.lo, -kLn2.lo));
    r = Add(r, {Rounded(-k * c.ln2.lo), 0.0});

    const double scale = 1.0 / (1 << kHalvings);
    const DoubleDouble s{r.hi * scale, r.lo * scale};
    double tail = c.inverseFactorials[kTaylorDegree].hi;
    for (int i = kTaylorDegree - 1; i >= kFirstPlainTerm; --i) {
        tail = c.inverseFactorials[i].hi + Rounded(s.hi * tail);
    }
    DoubleDouble t{tail, 0.0};
    for (int i = kFirstPlainTerm - 1; i >= 0; --i) {
        t = Add(c.inverseFactorials[i], Multiply(t, s));
    }
    for (int i = 0; i < kHalvings; ++i) {
        t = Multiply(t, t);
    }
    const double twoToK = PowerOfTwo(static_cast<int>(k));
    const double absX = std::fabs(x.hi) * (1.0 + 0x1p-50);
    return {{t.hi * twoToK, t.lo * twoToK}, ExpError(absX, xError)};
}

} // namespace

std::optional<PowerApproximation> ApproximatePower(const WholePowers& powers, double exponent) {
    if (!kDoubleDoubleHolds || !(std::fabs(exponent) < 0x1p40)) {
        return std::nullopt;
    }
    // exponent * ln(base): the exact product of the high parts, the low
    // part's share rounded once (|x| * 2^-106), their sum once (|x| * 2^-105)
    // and the logarithm's own error (|x| * 2^-106).
    static_assert(0x1p-106 + 0x1p-105 + 0x1p-106 <= kProductOfLogError);
    const DoubleDouble p = TwoProduct(exponent, powers.log.hi);
    const DoubleDouble x = FastTwoSum(p.hi, p.lo + Rounded(exponent * powers.log.lo));
    if (!(std::fabs(x.hi) <= kLargestArgument)) {
        return std::nullopt;
    }
    return Exp(x, Rounded(std::fabs(x.hi) * kProductOfLogError));
}

namespace {

// 1 / a as a double-double, within 9u^2: q = RN(1 / a) and the exact
// residual e = 1 - q a (q a = ph + pl exactly, 1 - ph exact as ph is within
// 2u of 1, and the difference with pl off by at most 2u^2), then
// 1 / a = q (1 + e + e^2 + ...), of which q + RN(q e) keeps all but 8u^2.
constexpr double kReciprocalError = 9 * exp_proof::kU2;
static_assert(2 * exp_proof::kU2 + 2 * exp_proof::kU2 + 4 * exp_proof::kU2 <= kReciprocalError);
DoubleDouble Reciprocal(double a) {
    const double q = 1.0 / a;
    const DoubleDouble qa = TwoProduct(q, a);
    const double e = (1.0 - qa.hi) - qa.lo;
    return FastTwoSum(q, Rounded(q * e));
}

// Binary powering: each squaring doubles the relative error of base^(2^k)
// and adds 17u^2 (its own 16u^2 and the square of the error), each product
// adds the factor's error and 17u^2, and a negative n starts from the
// reciprocal's 9u^2. With at most as many squarings and as many products as
// |n| has bits, that is at most 26u^2 |n| + 17u^2 * 2 * bits.
namespace whole_power_proof {

constexpr double kU2 = exp_proof::kU2;
constexpr double kStepError = 17 * kU2;
// What ApproximateWholePower claims, for |n| = magnitude.
constexpr double WholePowerError(int magnitude) {
    return (magnitude + 12) * 0x1p-101;
}
// No factor is further off than the largest n's bound, whose square is far
// below u^2.
constexpr double kLargestError = WholePowerError(kLargestWholeExponent);
static_assert(16 * kU2 + kLargestError * kLargestError <= kStepError);
static_assert(kStepError + kReciprocalError <= 26 * kU2);

constexpr int BitsOf(int n) {
    int bits = 0;
    for (; n > 0; n >>= 1) {
        ++bits;
    }
    return bits;
}
constexpr double ProvenError(int magnitude) {
    return 26 * kU2 * magnitude + kStepError * 2 * BitsOf(kLargestWholeExponent);
}
// Both sides grow linearly with |n|: the two ends hold every |n| between.
static_assert(ProvenError(1) <= WholePowerError(1));
static_assert(ProvenError(kLargestWholeExponent) <= WholePowerError(kLargestWholeExponent));
static_assert(kLargestError <= kLargestDecidingError);

} // namespace whole_power_proof

bool InRange(double x) {
    const double magnitude = std::fabs(x);
    return magnitude >= 0x1p-900 && magnitude <= 0x1p900;
}

} // namespace

std::optional<PowerApproximation> ApproximateWholePower(double base, int n) {
    if (n == 0 || n < -kLargestWholeExponent || n > kLargestWholeExponent) {
        return std::nullopt;
    }
    DoubleDouble factor = n > 0 ? DoubleDouble{base, 0.0} : Reciprocal(base);
    unsigned remaining = static_cast<unsigned>(n > 0 ? n : -n);
    const int magnitude = static_cast<int>(remaining);
    std::optional<DoubleDouble> product;
    while (true) {
        if (!InRange(factor.hi)) {
            return std::nullopt;
        }
        if (remaining & 1u) {
            product = product ? Multiply(*product, factor) : factor;
            if (!InRange(product->hi)) {
                return std::nullopt;
            }
        }
        remaining >>= 1;
        if (remaining == 0) {
            break;
        }
        factor = Multiply(factor, factor);
    }
    return PowerApproximation{*product, whole_power_proof::WholePowerError(magnitude)};
}

} // namespace tallyvane
