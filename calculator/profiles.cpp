#include "profiles.h"

#include "calculationerror.h"
#include "conversions.h"
#include "power/power.h"

#include <array>

namespace tallyvane {

namespace {

struct VocationEntry {
    int regenerationPromoted;
    int regenerationNotPromoted; // promotion only speeds up the magic users
    double magicBase;
    std::array<double, 4> multiplier;
};

// By Vocation: Knight, Paladin, Sorcerer, Druid.
constexpr std::array<VocationEntry, kVocations.size()> kProfiles = {{
    {12, 12, 3.0, {1.1, 1.1, 1.1, 1.4}},
    {6, 6, 1.4, {1.2, 1.2, 1.1, 1.1}},
    {4, 6, 1.1, {1.8, 2.0, 1.5, 2.0}},
    {4, 6, 1.1, {1.8, 1.8, 1.5, 1.8}},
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
    for (const auto& entry : kProfiles) {
        add(entry.magicBase);
        for (double m : entry.multiplier) {
            add(m);
        }
    }
    return count == kGrowthFactorCount ? factors : throw "kGrowthFactorCount is too large";
}();

} // namespace

VocationProfile ProfileFor(std::string_view vocation, bool promotionNo) {
    const auto found = FindVocation(vocation);
    if (!found) {
        throw CalculationError("unknown vocation", CalculationErrorCode::UnknownVocation,
                               "vocation");
    }
    const VocationEntry& entry = kProfiles[static_cast<std::size_t>(*found)];
    return {promotionNo ? entry.regenerationNotPromoted : entry.regenerationPromoted,
            entry.magicBase, entry.multiplier};
}

std::span<const double> GrowthFactors() {
    return kGrowthFactors;
}

} // namespace tallyvane
