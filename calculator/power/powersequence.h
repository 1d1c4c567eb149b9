#pragma once

#include "powerapproximation.h"
#include "powertables.h"

#include <optional>

namespace tallyvane {

// Power(base, exponent) for the exponents of one loop over levels, which
// share their fraction: start + k for whole k, or a few fractions where a
// counter rounded on its way. A whole exponent's power is looked up; any
// other is base ^ fraction, worked out once for the fraction, times the
// whole part's power, which decides the correctly rounded result in a few
// nanoseconds. Where that cannot decide the rounding, Power works it out
// exactly. Every result is Power's own.
//
// The error budget of such a product, relative to the exact power, which
// the rounding test (IsNearest) is given in full:
// - the fraction: exponent = whole + fraction exactly (see Approximate),
//   so it adds nothing of its own;
// - base ^ fraction: ApproximatePower's proven bound (the logarithm, the
//   product exponent * ln(base), the reduction, the series and the
//   squarings), below 2^-95 for |fraction| < 1;
// - base ^ whole from the table: WholePowers::ErrorOf, at most 2^-93;
// - the double-double product of the two: 16u^2 = 2^-102;
// - the cross terms of these relative errors, (1 + a)(1 + b)(1 + c) - 1
//   less a + b + c: below 2^-180, within another 2^-102.
class PowerSequence {
public:
    // Without a table for base (tables.Of(base) is nullptr), every result
    // comes from Power.
    PowerSequence(const PowerTables& tables, double base)
        : m_base(base), m_powers(tables.Of(base)) {}
    // On a table of one's own, which must outlive the sequence.
    explicit PowerSequence(const WholePowers& powers) : m_base(powers.base), m_powers(&powers) {}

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

    // The product the rounding test is given for exponent, and its error
    // budget; nothing where every result comes from Power.
    std::optional<PowerApproximation> Approximate(double exponent);

    // For tests: a relative error the rounding test must also cover. 1 makes
    // every test fail, so that every result comes from Power.
    void AssumeExtraError(double relativeError) { m_extraError = relativeError; }

    // The product's own error and its cross terms, in the budget above.
    static constexpr double kProductError = 0x1p-101;

private:
    double NextWithFraction(double exponent);
    bool Product(double exponent, DoubleDouble& power);
    void StartFraction(double fraction);

    double m_base;
    const WholePowers* m_powers; // nullptr: Power alone

    bool m_haveFraction = false;
    double m_fraction = 0.0;
    bool m_fractionKnown = false;      // whether m_fractionPower could be worked out
    SplitDoubleDouble m_fractionPower; // base ^ m_fraction
    double m_error = 0.0;              // of its products with the whole powers
    double m_extraError = 0.0;
};

} // namespace tallyvane
