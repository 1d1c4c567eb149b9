/*
 * Builds the shared tables in a function-local static, which C++ initialises once, on the first
 * call.
 */
#include "growthtables.h"

#include "profiles.h"

namespace tallyvane {

const PowerTables& GrowthTables() {
    static const PowerTables tables(GrowthFactors());
    return tables;
}

} // namespace tallyvane
