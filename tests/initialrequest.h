/*
 * Builds a complete request whose skill, distance and magic ranges start and end at the same
 * value, so a caller need only change the fields it cares about.
 */
#pragma once

#include "calculator/calculation.h"

#include <string>

namespace tallyvane {

// The texts the calculator window starts with.
inline CalculationRequest InitialRequest(const std::string& vocation = "Knight") {
    CalculationRequest request;
    request.vocation = vocation;
    request.skillStart = {"10", "10", "10"};
    request.skillEnd = {"10", "10", "10"};
    request.distStart = request.distEnd = "10";
    request.magStart = request.magEnd = "0";
    request.expStart = "1";
    request.expEnd = "2";
    return request;
}

} // namespace tallyvane
