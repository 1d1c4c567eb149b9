#include "profiles.h"

#include "calculationerror.h"
#include "conversions.h"
#include "messages.h"
#include "power.h"

#include <optional>

namespace tallyvane {

int BaseTries(SkillKind kind) {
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

VocationProfile ProfileFor(std::string_view vocation, bool promotionNo) {
    // Promotion only speeds up the regeneration of the two magic users.
    const int casterRegeneration = promotionNo ? 6 : 4;
    if (vocation == "Knight") {
        return {12, 3.0, {1.1, 1.1, 1.1, 1.4}};
    }
    if (vocation == "Paladin") {
        return {6, 1.4, {1.2, 1.2, 1.1, 1.1}};
    }
    if (vocation == "Sorcerer") {
        return {casterRegeneration, 1.1, {1.8, 2.0, 1.5, 2.0}};
    }
    if (vocation == "Druid") {
        return {casterRegeneration, 1.1, {1.8, 1.8, 1.5, 1.8}};
    }
    throw CalculationError("unknown vocation");
}

std::int32_t LevelMana(const VocationProfile& profile, double level) {
    const std::int32_t mana = RoundToInteger(Power(profile.magicBase, level) * 400.0);
    // Nearest multiple of 20, a remainder of exactly 10 going up.
    const std::int32_t remainder = mana % 20;
    return mana - remainder + (remainder >= 10 ? 20 : 0);
}

std::int32_t LevelTries(SkillKind kind, const VocationProfile& profile, double level) {
    return RoundToInteger(BaseTries(kind) * Power(profile.MultiplierFor(kind), level - 10.0));
}

namespace {

bool Exceeds(const std::string& field, double limit) {
    return ParseNumber(field) > limit;
}

// The first warning among the checks, in the order the user is told of them.
std::optional<MessageSpec> FirstWarning(const CalculationRequest& request,
                                        VocationProfile& profile) {
    constexpr double kGeneralLimit = 150;
    for (const auto& end : request.skillEnd) {
        if (Exceeds(end, kGeneralLimit)) {
            return EndSkillTooHigh();
        }
    }
    if (Exceeds(request.distEnd, kGeneralLimit)) {
        return EndSkillTooHigh();
    }

    profile = ProfileFor(request.vocation, request.promotionNo);
    if (request.vocation == "Knight") {
        if (Exceeds(request.magEnd, 12)) {
            return KnightMagicTooHigh();
        }
        if (Exceeds(request.distEnd, 59)) {
            return KnightDistanceTooHigh();
        }
    } else if (request.vocation == "Paladin") {
        if (Exceeds(request.magEnd, 38)) {
            return PaladinMagicTooHigh();
        }
        // Shielding is bound by the general limit only.
        for (int row = 0; row < 2; ++row) {
            if (Exceeds(request.skillEnd[row], 93)) {
                return EndSkillTooHigh();
            }
        }
    } else {
        // Sorcerer and Druid; their magic level has no limit of its own.
        constexpr double kCasterLimit = 34;
        for (const auto& end : request.skillEnd) {
            if (Exceeds(end, kCasterLimit)) {
                return EndSkillTooHigh();
            }
        }
        if (Exceeds(request.distEnd, kCasterLimit)) {
            return EndSkillTooHigh();
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<MessageSpec, VocationProfile> CheckLimits(const CalculationRequest& request) {
    VocationProfile profile;
    if (auto warning = FirstWarning(request, profile)) {
        return *std::move(warning);
    }
    return profile;
}

} // namespace tallyvane
