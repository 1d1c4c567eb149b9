#pragma once

#include "conversions.h"
#include "request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tallyvane {

// The vocations, in the order the calculator window lists them.
enum class Vocation { Knight, Paladin, Sorcerer, Druid };
inline constexpr std::array<std::string_view, 4> kVocations = {"Knight", "Paladin", "Sorcerer",
                                                               "Druid"};

// The vocation a text names, compared exactly and case-sensitively.
constexpr std::optional<Vocation> FindVocation(std::string_view text) {
    for (std::size_t i = 0; i < kVocations.size(); ++i) {
        if (kVocations[i] == text) {
            return static_cast<Vocation>(i);
        }
    }
    return std::nullopt;
}

enum class SkillKind { Fist = 1, SwordClubAxe = 2, Shielding = 3, Distance = 4 };

// Tries a skill needs at level 10, the same for every vocation.
constexpr int BaseTries(SkillKind kind) {
    switch (kind) {
    case SkillKind::Fist:
    case SkillKind::SwordClubAxe:
        return 50;
    case SkillKind::Shielding:
        return 100;
    case SkillKind::Distance:
        return 30;
    }
    return 0;
}

struct VocationProfile {
    int regenerationSeconds = 0;        // to regenerate one point of mana
    double magicBase = 0.0;             // growth of mana per magic level
    std::array<double, 4> multiplier{}; // growth of tries per level, by SkillKind - 1

    double MultiplierFor(SkillKind kind) const { return multiplier[static_cast<int>(kind) - 1]; }
};

// The profile of one of kVocations. Throws CalculationError for any other
// text.
VocationProfile ProfileFor(std::string_view vocation, bool promotionNo);

// Every magic base and skill multiplier of the profiles, each once.
inline constexpr std::size_t kGrowthFactorCount = 7;
std::span<const double> GrowthFactors();

// Mana to the nearest multiple of 20, a remainder of exactly 10 going up.
template <typename Integer>
constexpr Integer NearestMultipleOf20(Integer mana) {
    const Integer remainder = mana % 20;
    return mana - remainder + (remainder >= 10 ? 20 : 0);
}

// Mana spent at a magic level, to the nearest multiple of 20, from
// magicBase ^ level. Throws CalculationError beyond 32 bits.
inline std::int32_t ManaFromPower(double power) {
    return NearestMultipleOf20(RoundToInteger(power * 400.0));
}

// Tries needed at a skill level, rounded to a whole try, from
// multiplier ^ (level - 10). Throws CalculationError beyond 32 bits.
inline std::int32_t TriesFromPower(SkillKind kind, double power) {
    return RoundToInteger(BaseTries(kind) * power);
}

// The same two in 64 bits, for the plan's figures. Where the 32-bit ones
// give a figure these give the same.
inline std::int64_t ManaFromPower64(double power) {
    return NearestMultipleOf20(RoundToInteger64(power * 400.0));
}
inline std::int64_t TriesFromPower64(SkillKind kind, double power) {
    return RoundToInteger64(BaseTries(kind) * power);
}

// The highest whole level whose mana, as ManaFromPower works it out, is
// none: up to 9 mana rounds to the multiple of 20 below, which is 0. For
// CountedLoop's quietThrough, and for the plan's levels that cost nothing.
double QuietManaThrough(const VocationProfile& profile);

// The same for the tries of a skill, as TriesFromPower works them out:
// anything up to half a try rounds to none (a tie goes to the even 0).
double QuietTriesThrough(SkillKind kind, const VocationProfile& profile);

// The skill a range trains: one of the close-combat ranges or distance
// fighting.
constexpr SkillKind SkillOf(Range range) {
    switch (range) {
    case Range::Sword:
        return SkillKind::SwordClubAxe;
    case Range::Shielding:
        return SkillKind::Shielding;
    case Range::Distance:
        return SkillKind::Distance;
    default:
        return SkillKind::Fist;
    }
}

// Every try of close combat takes two seconds.
inline constexpr double kSecondsPerTry = 2.0;
// Distance fighting takes from 1.1 to 29 / 30 * 2 seconds a try, each
// factor one double as the figures have always been worked out.
inline constexpr double kDistanceMinimumFactor = 1.1;
inline constexpr double kDistanceMaximumFactor = 29.0 / 30.0 * 2.0;

// The experience needed to reach a level, before it is rounded to a whole
// point: the third-degree polynomial in exactly this grouping, each product
// rounded before it is added. The figures players compare against were
// worked out that way, and a fused multiply-add would change some of them.
double ExperienceBeforeRounding(double level);

// The same for a whole level, exactly: (50 L^3 - 300 L^2 + 850 L - 600) / 3,
// which is 50 (L - 1)(L^2 - 5 L + 12) / 3 and always whole. None when it
// leaves 64 bits. Wherever the rounded polynomial fits in 32 bits it is
// this.
std::optional<std::int64_t> ExactExperience(std::int64_t level);

} // namespace tallyvane
