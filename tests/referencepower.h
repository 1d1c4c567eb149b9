#pragma once

#include <mpfr.h>

namespace tallyvane {

// Far more precision than a double, then one rounding to the nearest
// double: a reference worked out apart from the code under test.
inline double ReferencePower(double base, double exponent) {
    mpfr_t x, y, r;
    mpfr_inits2(400, x, y, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(x, base, MPFR_RNDN);
    mpfr_set_d(y, exponent, MPFR_RNDN);
    mpfr_pow(r, x, y, MPFR_RNDN);
    const double result = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(x, y, r, static_cast<mpfr_ptr>(nullptr));
    return result;
}

// Kept from the optimiser, which would otherwise fold a power of constants
// at build time, correctly rounded, and hide what happens at run time.
inline double Opaque(double value) {
    volatile double hidden = value;
    return hidden;
}

} // namespace tallyvane
