#pragma once

#include "calculator/plan.h"

#include <ostream>
#include <span>

namespace tallyvane {

// The plan as text, after the figures: for each range with rows, a blank
// line, its title, and a table of one line per level, its columns aligned
// on the right: level, amount, running total and the time for that total,
// as hours:minutes.
void PrintPlan(std::span<const PlanRow> rows, std::ostream& out);

} // namespace tallyvane
