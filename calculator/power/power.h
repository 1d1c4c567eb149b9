#pragma once

namespace tallyvane {

// base raised to exponent, correctly rounded to the nearest double (ties to
// even), as the figures are compared digit for digit. The C library's pow is
// not correctly rounded everywhere, so this never uses it.
double Power(double base, double exponent);

} // namespace tallyvane
