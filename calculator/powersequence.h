#pragma once

#include "powerapproximation.h"

namespace tallyvane {

// Power(base, exponent) for the exponents of one loop over levels, which
// share their fraction: start + k for whole k, or a few fractions where a
// counter rounded on its way. A whole exponent's power is looked up; any
// other is base ^ fraction, worked out once for the fraction, times the
// whole part's power, which decides the correctly rounded result in a few
// nanoseconds. Where that cannot decide the rounding, Power works it out
// exactly. Every result is Power's own.
class PowerSequence {
public:
    explicit PowerSequence(double base) : m_base(base), m_powers(WholePowersOf(base)) {}

    double Base() const { return m_base; }

    // Inline, for the common case: a whole exponent, looked up.
    double Next(double exponent) {
        if (m_powers && m_extraError == 0.0 && WholePowers::Holds(exponent)) {
            const int whole = static_cast<int>(exponent);
            if (static_cast<double>(whole) == exponent) {
                return m_powers->nearest[WholePowers::IndexOf(whole)];
            }
        }
        return NextWithFraction(exponent);
    }

    // For tests: a relative error the rounding test must also cover. 1 makes
    // every test fail, so that every result comes from Power.
    void AssumeExtraError(double relativeError) { m_extraError = relativeError; }

private:
    double NextWithFraction(double exponent);

    double m_base;
    const WholePowers* m_powers; // nullptr: not a growth factor, Power alone
    void StartFraction(double fraction);

    bool m_haveFraction = false;
    double m_fraction = 0.0;
    bool m_fractionKnown = false;      // whether m_fractionPower could be worked out
    SplitDoubleDouble m_fractionPower; // base ^ m_fraction
    double m_error = 0.0;              // of its products with the whole powers
    double m_extraError = 0.0;
};

} // namespace tallyvane
