#pragma once

#include <string>

namespace tallyvane {

// A counter value of the counted loop, a level, as the shortest decimal
// text that reads back as the same double: "10", "-3", "10.5", "0.1",
// "1e+20". Whole values below 2^53 are plain integers; the rest is worked
// out exactly from the double's bits, so that it depends on no locale and
// no C library. level must be finite.
std::string LevelText(double level);

} // namespace tallyvane
