#pragma once

#include "calculator/calculation.h"

namespace tallyvane {

// The calculation done the straightforward way, to measure Calculate
// against: std::stod for the fields, std::pow in every loop, the loops
// walked level by level. Only the benchmark links it; it does not finish
// for very low starts and is not correctly rounded everywhere.
CalculationOutcome PlainCalculate(const CalculationRequest& request);

} // namespace tallyvane
