#include "powerapproximation.h"

#include "profiles.h"

#include <bit>
#include <cstdint>
#include <mpfr.h>

namespace tallyvane {
namespace {

constexpr int kTaylorDegree = 14;
constexpr int kFirstPlainTerm = 8;
constexpr int kHalvings = 4; // exp(r) = exp(r / 16) ^ 16

// Worked out once with MPFR at 128 bits and rounded to double-doubles: each
// is within 2^-106 of the exact constant, relatively.
struct Constants {
    std::array<WholePowers, kGrowthFactorCount> powers{};
    std::array<DoubleDouble, kGrowthFactorCount> logs{};
    DoubleDouble ln2;
    std::array<DoubleDouble, kTaylorDegree + 1> inverseFactorials{};
};

DoubleDouble Rounded(mpfr_t x, mpfr_t scratch) {
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(scratch, x, hi, MPFR_RNDN); // exact: x has 128 bits, hi its leading 53
    return {hi, mpfr_get_d(scratch, MPFR_RNDN)};
}

// From 1 upwards by products with the base, downwards with its reciprocal.
// Where the approximation cannot decide the rounding (1.5^34 and 3^34 are
// exact midpoints), MPFR at 53 bits gives the correctly rounded power; the
// whole range is far from the subnormals.
void FillWholePowers(WholePowers& powers, double base, mpfr_t x, mpfr_t scratch) {
    powers.base = base;
    mpfr_set_ui(x, 1, MPFR_RNDN);
    mpfr_div_d(x, x, base, MPFR_RNDN);
    const DoubleDouble reciprocal = Rounded(x, scratch);
    std::array<DoubleDouble, WholePowers::kCount> approximation;
    const int zero = WholePowers::IndexOf(0);
    approximation[zero] = {1.0, 0.0};
    for (int i = zero + 1; i < WholePowers::kCount; ++i) {
        approximation[i] = Multiply(approximation[i - 1], base);
    }
    for (int i = zero - 1; i >= 0; --i) {
        approximation[i] = Multiply(approximation[i + 1], reciprocal);
    }
    mpfr_t exact;
    mpfr_init2(exact, 53);
    for (int i = 0; i < WholePowers::kCount; ++i) {
        powers.approximation[i] = Split(approximation[i]);
        const double n = i + WholePowers::kLowest;
        if (const auto nearest = NearestIfCertain({approximation[i], WholePowers::ErrorOf(n)})) {
            powers.nearest[i] = *nearest;
        } else {
            mpfr_set_d(x, base, MPFR_RNDN);
            mpfr_pow_si(exact, x, static_cast<long>(n), MPFR_RNDN);
            powers.nearest[i] = mpfr_get_d(exact, MPFR_RNDN);
        }
    }
    mpfr_clear(exact);
}

Constants WorkOutConstants() {
    Constants c;
    mpfr_t x, scratch;
    mpfr_inits2(128, x, scratch, static_cast<mpfr_ptr>(nullptr));
    const auto factors = GrowthFactors();
    for (std::size_t i = 0; i < factors.size(); ++i) {
        mpfr_set_d(x, factors[i], MPFR_RNDN);
        mpfr_log(x, x, MPFR_RNDN);
        c.logs[i] = Rounded(x, scratch);
        FillWholePowers(c.powers[i], factors[i], x, scratch);
    }
    mpfr_const_log2(x, MPFR_RNDN);
    c.ln2 = Rounded(x, scratch);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    for (int k = 0; k <= kTaylorDegree; ++k) {
        if (k > 0) {
            mpfr_div_ui(x, x, static_cast<unsigned long>(k), MPFR_RNDN);
        }
        c.inverseFactorials[k] = Rounded(x, scratch);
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
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// exp(x) for |x.hi| <= 600, with a relative error below
// 2^-96 + 1.01 * (xError + |x| * 2^-103 + 2^-104), where xError bounds how far x
// itself is from the intended argument.
//
// Why: k = nearest(x / ln2) and r = x - k ln2 are formed with exact
// products and sums, except for ln2 itself (a double-double, off by
// k * 2^-106 * ln2 <= |x| * 2^-106 + 2^-106), the low part of k ln2 (rounded once:
// |x| * 2^-107) and two additions (3u^2 each, relative to |r| < 0.36): together
// below |x| * 2^-103 + 2^-104 in absolute terms, which exp turns into at most 1.01
// times that relatively. Then |r / 16| < 0.0226, where the Taylor series
// cut after degree 14 leaves out less than 2^-122, and the terms from
// degree 8 on, worked out in plain doubles, come within 2^-108. Horner's
// scheme adds one product (16u^2) and one sum (3u^2) a step, but each step's
// product is at most 0.023 of the sum it enters, so the relative error
// stays below 8u^2.
// Each squaring doubles a relative error and adds 16u^2: 8, 32, 80, 176,
// 368u^2 < 2^-97 after four. Scaling by 2^k is exact for results inside
// 2^±866.
PowerApproximation Exp(DoubleDouble x, double xError) {
    const Constants& c = TheConstants();
    constexpr double kRoundingShift = 0x1.8p52; // rounds to a whole number
    constexpr double kInverseLn2 = 1.4426950408889634;
    const double k = (x.hi * kInverseLn2 + kRoundingShift) - kRoundingShift;
    const DoubleDouble kLn2 = TwoProduct(k, c.ln2.hi);
    DoubleDouble r = TwoSum(x.hi, -kLn2.hi);
    r = Add(r, TwoSum(x.lo, -kLn2.lo));
    r = Add(r, {-k * c.ln2.lo, 0.0});

    const double scale = 1.0 / (1 << kHalvings);
    const DoubleDouble s{r.hi * scale, r.lo * scale};
    // The terms from degree 8 on are below 2^-59, so plain doubles carry
    // them to within 2^-108; the rest needs double-doubles.
    double tail = c.inverseFactorials[kTaylorDegree].hi;
    for (int i = kTaylorDegree - 1; i >= kFirstPlainTerm; --i) {
        tail = c.inverseFactorials[i].hi + s.hi * tail;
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
    return {{t.hi * twoToK, t.lo * twoToK}, 0x1p-96 + 1.01 * (xError + absX * 0x1p-103 + 0x1p-104)};
}

} // namespace

const WholePowers* WholePowersOf(double base) {
    for (const auto& powers : TheConstants().powers) {
        if (powers.base == base) {
            return &powers;
        }
    }
    return nullptr;
}

std::optional<PowerApproximation> ApproximatePower(double base, double exponent) {
    const Constants& c = TheConstants();
    std::size_t i = 0;
    while (i < c.powers.size() && c.powers[i].base != base) {
        ++i;
    }
    if (i == c.powers.size() || !(std::fabs(exponent) < 0x1p40)) {
        return std::nullopt;
    }
    // exponent * ln(base): the exact product of the high parts, the low
    // part's share rounded once (|x| * 2^-105) and the constant's own error
    // (|x| * 2^-106).
    const DoubleDouble p = TwoProduct(exponent, c.logs[i].hi);
    const DoubleDouble x = FastTwoSum(p.hi, p.lo + exponent * c.logs[i].lo);
    if (!(std::fabs(x.hi) <= 600.0)) {
        return std::nullopt;
    }
    return Exp(x, std::fabs(x.hi) * 0x1p-104);
}

} // namespace tallyvane
