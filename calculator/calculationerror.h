#pragma once

#include <stdexcept>

namespace tallyvane {

// Raised by the conversions when a field cannot be used: text that is not a
// number, a value outside the 32-bit range, an overflowing sum. Calculate
// catches it in one place and turns it into the general error message.
class CalculationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tallyvane
