#include "profiles.h"

#include "calculationerror.h"
#include "conversions.h"
#include "messages.h"
#include "power/power.h"

#include <array>
#include <optional>

namespace tallyvane {

namespace {

struct VocationEntry {
    std::string_view vocation;
    int regenerationPromoted;
    int regenerationNotPromoted; // promotion only speeds up the magic users
    double magicBase;
    std::array<double, 4> multiplier;
};

constexpr std::array<VocationEntry, 4> kVocations = {{
    {"Knight", 12, 12, 3.0, {1.1, 1.1, 1.1, 1.4}},
    {"Paladin", 6, 6, 1.4, {1.2, 1.2, 1.1, 1.1}},
    {"Sorcerer", 4, 6, 1.1, {1.8, 2.0, 1.5, 2.0}},
    {"Druid", 4, 6, 1.1, {1.8, 1.8, 1.5, 1.8}},
}};

constexpr auto kGrowthFactors = [] {
    std::array<double, kGrowthFactorCount> factors{};
    std::size_t count = 0;
    auto add = [&](double factor) {
        for (std::size_t i = 0; i < count; ++i) {
            if (factors[i] == factor) {
                return;
            }
        }
        factors.at(count++) = factor; // at(): too small a count fails the build
    };
    for (const auto& entry : kVocations) {
        add(entry.magicBase);
        for (double m : entry.multiplier) {
            add(m);
        }
    }
    return count == kGrowthFactorCount ? factors : throw "kGrowthFactorCount is too large";
}();

} // namespace

VocationProfile ProfileFor(std::string_view vocation, bool promotionNo) {
    for (const auto& entry : kVocations) {
        if (entry.vocation == vocation) {
            return {promotionNo ? entry.regenerationNotPromoted : entry.regenerationPromoted,
                    entry.magicBase, entry.multiplier};
        }
    }
    throw CalculationError("unknown vocation");
}

std::span<const double> GrowthFactors() {
    return kGrowthFactors;
}

std::int32_t LevelMana(const VocationProfile& profile, double level) {
    return ManaFromPower(Power(profile.magicBase, level));
}

std::int32_t LevelTries(SkillKind kind, const VocationProfile& profile, double level) {
    return TriesFromPower(kind, Power(profile.MultiplierFor(kind), level - 10.0));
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
