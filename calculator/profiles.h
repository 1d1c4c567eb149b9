#pragma once

#include "calculation.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace tallyvane {

enum class SkillKind { Fist = 1, SwordClubAxe = 2, Shielding = 3, Distance = 4 };

// Tries a skill needs at level 10, the same for every vocation.
int BaseTries(SkillKind kind);

struct VocationProfile {
    int regenerationSeconds = 0;        // to regenerate one point of mana
    double magicBase = 0.0;             // growth of mana per magic level
    std::array<double, 4> multiplier{}; // growth of tries per level, by SkillKind - 1

    double MultiplierFor(SkillKind kind) const { return multiplier[static_cast<int>(kind) - 1]; }
};

// The profile of "Knight", "Paladin", "Sorcerer" or "Druid" (exact,
// case-sensitive). Throws CalculationError for any other text.
VocationProfile ProfileFor(std::string_view vocation, bool promotionNo);

// Mana spent at a magic level, to the nearest multiple of 20. Throws
// CalculationError beyond 32 bits.
std::int32_t LevelMana(const VocationProfile& profile, double level);

// Tries needed at a skill level, rounded to a whole try. Throws
// CalculationError beyond 32 bits.
std::int32_t LevelTries(SkillKind kind, const VocationProfile& profile, double level);

// The first limit the request exceeds, as the warning to show, or else the
// vocation's profile. Each end value is parsed only when its check is
// reached; one that is not a number throws CalculationError.
std::variant<MessageSpec, VocationProfile> CheckLimits(const CalculationRequest& request);

} // namespace tallyvane
