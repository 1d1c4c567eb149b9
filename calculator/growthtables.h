#pragma once

#include "power/powertables.h"

namespace tallyvane {

// The whole powers of every growth factor of the profiles, worked out the
// first time they are needed and shared by every calculation and plan of
// the process afterwards.
const PowerTables& GrowthTables();

} // namespace tallyvane
