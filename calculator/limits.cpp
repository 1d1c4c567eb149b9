/*
 * Compares the end values of a request's ranges with the highest ones allowed, first a general
 * skill limit and then those of the vocation. The first one exceeded ends the check and becomes
 * the warning, so the order of the tests decides which message is given. CheckLimits returns
 * either that warning or the vocation's profile.
 */
#include "limits.h"

#include "conversions.h"
#include "messages.h"

#include <string_view>

namespace tallyvane {
namespace {

// The limit itself is still allowed: with 12, an end of 12 passes and 13 does not.
bool EndExceeds(const CalculationRequest& request, Range range, double limit) {
    return ParseField(request.ranges[range].end, kRanges[range].end.field) > limit;
}

// Every close-combat row in turn, then distance fighting: the first end
// above the limit, or none.
std::optional<std::string_view> SkillEndAbove(const CalculationRequest& request, double limit) {
    for (const Range range : kSkillRanges) {
        if (EndExceeds(request, range, limit)) {
            return kRanges[range].end.field;
        }
    }
    return std::nullopt;
}

} // namespace

// profile is an output: untouched when the general limit fails, but already set when a vocation's
// own limit does. Use it only when no warning is returned.
std::optional<MessageSpec> FirstWarning(const CalculationRequest& request,
                                        VocationProfile& profile) {
    if (const auto field = SkillEndAbove(request, 150)) {
        return EndSkillTooHigh(*field);
    }

    profile = ProfileFor(request.vocation, request.promotionNo);
    // The result is dereferenced untested, so the vocation must be one FindVocation knows.
    switch (*FindVocation(request.vocation)) {
    case Vocation::Knight:
        if (EndExceeds(request, Range::Magic, 12)) {
            return KnightMagicTooHigh(kRanges[Range::Magic].end.field);
        }
        if (EndExceeds(request, Range::Distance, 59)) {
            return KnightDistanceTooHigh(kRanges[Range::Distance].end.field);
        }
        break;
    case Vocation::Paladin:
        if (EndExceeds(request, Range::Magic, 38)) {
            return PaladinMagicTooHigh(kRanges[Range::Magic].end.field);
        }
        // Shielding is bound by the general limit only.
        for (const Range range : {Range::Fist, Range::Sword}) {
            // Distance is not tested here either: an end of 120 passes, while a sword end of 94
            // warns.
            if (EndExceeds(request, range, 93)) {
                return EndSkillTooHigh(kRanges[range].end.field);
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
