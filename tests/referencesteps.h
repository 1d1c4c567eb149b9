#pragma once

#include "calculator/profiles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane {

// The plain steps the calculator's quick paths must agree with, kept with
// the tests that hold them to it.

// The largest whole number not greater than the value.
double RoundDown(double value);

// A whole value as text: one leading space when it is not negative, a leading
// "-" otherwise.
std::string NumberText(double value);

// Replaces every non-overlapping occurrence of find, left to right, without
// searching replaced text again. find must not be empty.
std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement);

// The duration text by its own steps: hours and minutes rounded down,
// written as numbers with a "0" below 10, the spaces then taken out.
std::string DurationBySteps(std::int32_t seconds);

// Mana spent at a magic level, to the nearest multiple of 20, from its own
// power. Throws CalculationError beyond 32 bits.
std::int32_t LevelMana(const VocationProfile& profile, double level);

// Tries needed at a skill level, rounded to a whole try, from its own
// power. Throws CalculationError beyond 32 bits.
std::int32_t LevelTries(SkillKind kind, const VocationProfile& profile, double level);

} // namespace tallyvane
