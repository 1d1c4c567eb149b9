#include "limits.h"

#include "conversions.h"
#include "messages.h"

#include <cstddef>
#include <string_view>

namespace tallyvane {
namespace {

bool Exceeds(const std::string& text, std::string_view field, double limit) {
    return ParseField(text, field) > limit;
}

// Every close-combat row in turn, then distance fighting: the first end
// above the limit, or none.
std::optional<std::string_view> SkillEndAbove(const CalculationRequest& request, double limit) {
    for (std::size_t row = 0; row < 3; ++row) {
        if (Exceeds(request.skillEnd[row], kSkillRanges[row].end.field, limit)) {
            return kSkillRanges[row].end.field;
        }
    }
    if (Exceeds(request.distEnd, kDistanceRange.end.field, limit)) {
        return kDistanceRange.end.field;
    }
    return std::nullopt;
}

} // namespace

std::optional<MessageSpec> FirstWarning(const CalculationRequest& request,
                                        VocationProfile& profile) {
    if (const auto field = SkillEndAbove(request, 150)) {
        return EndSkillTooHigh(*field);
    }

    profile = ProfileFor(request.vocation, request.promotionNo);
    switch (*FindVocation(request.vocation)) {
    case Vocation::Knight:
        if (Exceeds(request.magEnd, kMagicRange.end.field, 12)) {
            return KnightMagicTooHigh(kMagicRange.end.field);
        }
        if (Exceeds(request.distEnd, kDistanceRange.end.field, 59)) {
            return KnightDistanceTooHigh(kDistanceRange.end.field);
        }
        break;
    case Vocation::Paladin:
        if (Exceeds(request.magEnd, kMagicRange.end.field, 38)) {
            return PaladinMagicTooHigh(kMagicRange.end.field);
        }
        // Shielding is bound by the general limit only.
        for (std::size_t row = 0; row < 2; ++row) {
            if (Exceeds(request.skillEnd[row], kSkillRanges[row].end.field, 93)) {
                return EndSkillTooHigh(kSkillRanges[row].end.field);
            }
        }
        break;
    case Vocation::Sorcerer:
    case Vocation::Druid:
        // Their magic level has no limit of its own.
        if (const auto field = SkillEndAbove(request, 34)) {
            return EndSkillTooHigh(*field);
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
