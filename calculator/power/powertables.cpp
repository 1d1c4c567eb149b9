#include "powertables.h"

#include "powerapproximation.h"

#include <mpfr.h>

namespace tallyvane {
namespace {

DoubleDouble ToDoubleDouble(mpfr_t x, mpfr_t scratch) {
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(scratch, x, hi, MPFR_RNDN); // exact: x has 128 bits, hi its leading 53
    return {hi, mpfr_get_d(scratch, MPFR_RNDN)};
}

// From 1 upwards by products with the base, downwards with its reciprocal.
// Where the approximation cannot decide the rounding (1.5^34 and 3^34 are
// exact midpoints), or where double-double arithmetic does not hold, MPFR
// at 53 bits gives the correctly rounded power; the whole range is far from
// the subnormals for any base the tables are meant for.
WholePowers Tabulate(double base) {
    WholePowers powers;
    powers.base = base;
    mpfr_t x, scratch, exact;
    mpfr_inits2(128, x, scratch, static_cast<mpfr_ptr>(nullptr));
    mpfr_init2(exact, 53);
    mpfr_set_d(x, base, MPFR_RNDN);
    mpfr_log(x, x, MPFR_RNDN);
    powers.log = ToDoubleDouble(x, scratch);
    mpfr_set_ui(x, 1, MPFR_RNDN);
    mpfr_div_d(x, x, base, MPFR_RNDN);
    const DoubleDouble reciprocal = ToDoubleDouble(x, scratch);

    std::array<DoubleDouble, WholePowers::kCount> approximation;
    const int zero = WholePowers::IndexOf(0);
    approximation[zero] = {1.0, 0.0};
    for (int i = zero + 1; i < WholePowers::kCount; ++i) {
        approximation[i] = Multiply(approximation[i - 1], base);
    }
    for (int i = zero - 1; i >= 0; --i) {
        approximation[i] = Multiply(approximation[i + 1], reciprocal);
    }
    for (int i = 0; i < WholePowers::kCount; ++i) {
        powers.approximation[i] = Split(approximation[i]);
        const double n = i + WholePowers::kLowest;
        const auto nearest = kDoubleDoubleHolds
                                 ? NearestIfCertain({approximation[i], WholePowers::ErrorOf(n)})
                                 : std::nullopt;
        if (nearest) {
            powers.nearest[i] = *nearest;
        } else {
            mpfr_set_d(x, base, MPFR_RNDN);
            mpfr_pow_si(exact, x, static_cast<long>(n), MPFR_RNDN);
            powers.nearest[i] = mpfr_get_d(exact, MPFR_RNDN);
        }
    }
    mpfr_clears(x, scratch, exact, static_cast<mpfr_ptr>(nullptr));
    return powers;
}

} // namespace

PowerTables::PowerTables(std::span<const double> bases) {
    for (double base : bases) {
        if (m_count < kCapacity && Tabulates(base) && !Of(base)) {
            m_powers[m_count++] = Tabulate(base);
        }
    }
}

} // namespace tallyvane
