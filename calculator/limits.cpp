#include "limits.h"

#include "conversions.h"
#include "messages.h"

namespace tallyvane {
namespace {

bool Exceeds(const std::string& field, double limit) {
    return ParseNumber(field) > limit;
}

// Every close-combat row in turn, then distance fighting.
bool AnySkillEndAbove(const CalculationRequest& request, double limit) {
    for (const auto& end : request.skillEnd) {
        if (Exceeds(end, limit)) {
            return true;
        }
    }
    return Exceeds(request.distEnd, limit);
}

} // namespace

std::optional<MessageSpec> FirstWarning(const CalculationRequest& request,
                                        VocationProfile& profile) {
    if (AnySkillEndAbove(request, 150)) {
        return EndSkillTooHigh();
    }

    profile = ProfileFor(request.vocation, request.promotionNo);
    switch (*FindVocation(request.vocation)) {
    case Vocation::Knight:
        if (Exceeds(request.magEnd, 12)) {
            return KnightMagicTooHigh();
        }
        if (Exceeds(request.distEnd, 59)) {
            return KnightDistanceTooHigh();
        }
        break;
    case Vocation::Paladin:
        if (Exceeds(request.magEnd, 38)) {
            return PaladinMagicTooHigh();
        }
        // Shielding is bound by the general limit only.
        for (int row = 0; row < 2; ++row) {
            if (Exceeds(request.skillEnd[row], 93)) {
                return EndSkillTooHigh();
            }
        }
        break;
    case Vocation::Sorcerer:
    case Vocation::Druid:
        // Their magic level has no limit of its own.
        if (AnySkillEndAbove(request, 34)) {
            return EndSkillTooHigh();
        }
        break;
    }
    return std::nullopt;
}

std::variant<MessageSpec, VocationProfile> CheckLimits(const CalculationRequest& request) {
    VocationProfile profile;
    if (auto warning = FirstWarning(request, profile)) {
        return *std::move(warning);
    }
    return profile;
}

} // namespace tallyvane
