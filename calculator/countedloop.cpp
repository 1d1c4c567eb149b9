#include "countedloop.h"

#include "power/power.h"

namespace tallyvane {

// The logarithms only give a first guess; the actual arithmetic confirms it.
double QuietThrough(double factor, double growth, double offset, double bound) {
    double exponent = std::floor(std::log(bound / factor) / std::log(growth));
    while (factor * Power(growth, exponent) > bound) {
        exponent -= 1.0;
    }
    return exponent + offset;
}

} // namespace tallyvane
