#include "powersequence.h"

#include "power.h"
#include "powerapproximation.h"

namespace tallyvane {

// The cross terms: products of the budget's relative errors, the largest
// two those of the table and of the fraction, and all three.
static_assert(WholePowers::kLargestError * kFractionPowerError * 3 +
                  WholePowers::kLargestError * WholePowers::kLargestError *
                      WholePowers::kLargestError <=
              0x1p-180);
static_assert(16 * WholePowers::kUnitSquared + 0x1p-180 <= PowerSequence::kProductError);
// The budget decides, so that the fast path is taken.
static_assert(kFractionPowerError + WholePowers::kLargestError + PowerSequence::kProductError <=
              kLargestDecidingError);

[[gnu::noinline]] void PowerSequence::StartFraction(double fraction) {
    m_haveFraction = true;
    m_fraction = fraction;
    const auto power = ApproximatePower(*m_powers, fraction);
    m_fractionKnown = power.has_value();
    if (m_fractionKnown) {
        m_fractionPower = Split(power->value);
        m_error = power->relativeError + WholePowers::kLargestError + kProductError + m_extraError;
    }
}

// The product for exponent, into power, or false where Power alone serves.
// Inline in both callers, so that the rounding test's caller stays as small
// as ever, and its caller's inlining does not change.
[[gnu::always_inline]] inline bool PowerSequence::Product(double exponent, DoubleDouble& power) {
    // Within the table, the whole part is held too.
    if (!kDoubleDoubleHolds || !m_powers || !WholePowers::Holds(exponent)) {
        return false;
    }
    // floor by truncation, which needs no library call.
    int whole = static_cast<int>(exponent);
    whole -= whole > exponent ? 1 : 0;
    double fraction = exponent - whole;
    // That difference is exact except between -0.5 and 0, where 1 +
    // exponent can lose the exponent's lowest bits. There the fraction
    // lies in [0.5, 1], so taking 1 away again is exact and tells: then
    // the exponent itself serves as the fraction, with whole part 0.
    if (fraction + whole != exponent) {
        whole = 0;
        fraction = exponent;
    }
    if (!m_haveFraction || fraction != m_fraction) {
        StartFraction(fraction);
    }
    if (!m_fractionKnown) {
        return false;
    }
    // base^fraction in (1/16, 16) times a whole power: inside 2^±800, well
    // inside the range the rounding test needs.
    power = Multiply(m_fractionPower, m_powers->approximation[WholePowers::IndexOf(whole)]);
    return true;
}

double PowerSequence::NextWithFraction(double exponent) {
    DoubleDouble power;
    if (Product(exponent, power) && IsNearest(power, m_error)) {
        return power.hi;
    }
    return Power(m_base, exponent);
}

std::optional<PowerApproximation> PowerSequence::Approximate(double exponent) {
    DoubleDouble power;
    if (!Product(exponent, power)) {
        return std::nullopt;
    }
    return PowerApproximation{power, m_error};
}

} // namespace tallyvane
