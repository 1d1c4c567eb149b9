#pragma once

#include "calculator/plan.h"
#include "requesterror.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tallyvane {

// The plan's rows as one JSON array, a row an object of JSON numbers under
// its range's key:
//   {"range":"fist","level":10,"amount":50,"total":50,"seconds":100}
//   {"range":"distance","level":10,"amount":30,"total":30,"minSeconds":33,"maxSeconds":58}
//   {"range":"level","level":1,"amount":100,"total":100}
// "seconds" for magic level (regeneration) and close combat, "minSeconds"
// and "maxSeconds" for distance fighting, no time for experience.
void AppendPlanJson(std::string& json, std::span<const PlanRow> rows);

// About what one row takes, to reserve room for a plan's answer.
inline constexpr std::size_t kPlanRowBytes = 80;

// The refusal of a plan for a range with more than kMostPlannedLevels
// levels, naming the range as prefix followed by its key ("--fist").
RequestError PlanTooLong(Range range, std::string_view prefix = "");

} // namespace tallyvane
