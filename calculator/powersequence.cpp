#include "powersequence.h"

#include "power.h"

namespace tallyvane {

[[gnu::noinline]] void PowerSequence::StartFraction(double fraction) {
    m_haveFraction = true;
    m_fraction = fraction;
    const auto power = ApproximatePower(m_base, fraction);
    m_fractionKnown = power.has_value();
    if (m_fractionKnown) {
        m_fractionPower = Split(power->value);
        // Both factors' errors, the product's own 16u^2 = 2^-102, and the
        // cross terms (below 2^-180) within one more 2^-102.
        m_error = power->relativeError + WholePowers::kLargestError + 0x1p-101 + m_extraError;
    }
}

double PowerSequence::NextWithFraction(double exponent) {
    // Within the table, the whole part is held too.
    if (m_powers && WholePowers::Holds(exponent)) {
        // floor by truncation, which needs no library call; exponent - whole
        // is then exact.
        int whole = static_cast<int>(exponent);
        whole -= whole > exponent ? 1 : 0;
        const double fraction = exponent - whole;
        if (!m_haveFraction || fraction != m_fraction) {
            StartFraction(fraction);
        }
        if (m_fractionKnown) {
            // base^fraction in [1, 3) times a whole power: within 3^-64 and
            // 3^192, well inside the range the test needs.
            const DoubleDouble power =
                Multiply(m_fractionPower, m_powers->approximation[WholePowers::IndexOf(whole)]);
            if (IsNearest(power, m_error)) {
                return power.hi;
            }
        }
    }
    return Power(m_base, exponent);
}

} // namespace tallyvane
