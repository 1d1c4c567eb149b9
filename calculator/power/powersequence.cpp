#include "powersequence.h"

#include "power.h"
#include "powerapproximation.h"

namespace tallyvane {

// The cross terms: products of the budget's relative errors, the largest
// two 2^-93 and 2^-95 (2^-93 for the fraction's to spare), and all three.
static_assert(0x1p-93 * 0x1p-93 * 3 + 0x1p-93 * 0x1p-93 * 0x1p-93 <= 0x1p-180);
static_assert(0x1p-102 + 0x1p-180 <= PowerSequence::kProductError);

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

double PowerSequence::NextWithFraction(double exponent) {
    // Within the table, the whole part is held too.
    if (kDoubleDoubleHolds && m_powers && WholePowers::Holds(exponent)) {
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
        if (m_fractionKnown) {
            // base^fraction in (1/16, 16) times a whole power: inside
            // 2^±800, well inside the range the test needs.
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
