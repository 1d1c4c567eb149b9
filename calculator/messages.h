#pragma once

#include "calculationerror.h"
#include "messagespec.h"

#include <string_view>

namespace tallyvane {

// The texts the user can be shown, word for word as they have always read,
// each warning with its own code and the field whose end exceeds the limit.
MessageSpec EndSkillTooHigh(std::string_view field = {});
MessageSpec KnightMagicTooHigh(std::string_view field = {});
MessageSpec KnightDistanceTooHigh(std::string_view field = {});
MessageSpec PaladinMagicTooHigh(std::string_view field = {});

// The one message of a run that failed on the way. Without a cause its code
// is "calculation-failed"; with one, the cause's own ("not-a-number",
// "out-of-range", "unknown-vocation") and its field.
MessageSpec GeneralError();
MessageSpec GeneralError(const CalculationError& cause);

// The stable code of a CalculationError's kind.
std::string_view ErrorCodeName(CalculationErrorCode code);

} // namespace tallyvane
