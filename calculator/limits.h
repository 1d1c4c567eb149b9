#pragma once

#include "messages.h"
#include "profiles.h"
#include "request.h"

#include <optional>
#include <variant>

namespace tallyvane {

// The first limit the request exceeds, in the order the user is told of
// them, as the warning to show; when there is none, profile is the
// vocation's. Each end value is parsed only when its check is reached; one
// that is not a number throws CalculationError.
std::optional<MessageSpec> FirstWarning(const CalculationRequest& request,
                                        VocationProfile& profile);

// The first warning, or else the vocation's profile.
std::variant<MessageSpec, VocationProfile> CheckLimits(const CalculationRequest& request);

} // namespace tallyvane
