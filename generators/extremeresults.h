#pragma once

#include "calculator/calculation.h"

#include <string>
#include <string_view>
#include <vector>

namespace tallyvane {

// The initial request of a vocation with every end raised to the highest
// whole value the limits accept (a magic end of at most "99", as the window
// takes two characters), from the given starts.
CalculationRequest HeaviestRequest(std::string_view vocation, bool promotionNo,
                                   const std::string& skillStart, const std::string& magicStart);

// What the calculator window's output boxes can be asked to show, at its
// widest: every vocation and promotion with every end at the highest value
// the limits accept (a magic end of at most "99", as the window takes two
// characters), from the usual starts and from low ones, and the experience
// between the levels at the ends of the 32-bit range. Worked out with
// Calculate itself, so it follows the limits and the formulas wherever
// they go.
std::vector<CalculationResult> ExtremeResults();

} // namespace tallyvane
