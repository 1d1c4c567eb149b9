/*
 * Turns a vocation's name into its regeneration time and growth factors, and works out the
 * experience a level needs. One constant table feeds both the profile lookup and the list of
 * distinct factors, which is built at compile time. The quiet-level functions take a profile
 * already looked up; the experience functions need none, one working in doubles and the other in
 * checked 64-bit integers.
 */
#include "profiles.h"

#include "calculationerror.h"
#include "conversions.h"
#include "countedloop.h"
#include "power/power.h"
#include "power/rounded.h"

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

// Equal factors are the same literal, so exact comparison finds the repeats; 3, 1.1, 1.4, 1.2,
// 1.8, 2 and 1.5 remain.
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
    // A throw reached in a constant expression fails the build, so no unused zeros can end the
    // list.
    return count == kGrowthFactorCount ? factors : throw "kGrowthFactorCount is too large";
}();

} // namespace

VocationProfile ProfileFor(std::string_view vocation, bool promotionNo) {
    const auto found = FindVocation(vocation);
    if (!found) {
        throw CalculationError("unknown vocation", CalculationErrorCode::UnknownVocation,
                               "vocation");
    }
    // The enum's value is the row number, so kProfiles must keep Vocation's order.
    const VocationEntry& entry = kProfiles[static_cast<std::size_t>(*found)];
    return {promotionNo ? entry.regenerationNotPromoted : entry.regenerationPromoted,
            entry.magicBase, entry.multiplier};
}

std::span<const double> GrowthFactors() {
    return kGrowthFactors;
}

double QuietManaThrough(const VocationProfile& profile) {
    return QuietThrough(400.0, profile.magicBase, 0.0, 9.0);
}

double QuietTriesThrough(SkillKind kind, const VocationProfile& profile) {
    return QuietThrough(BaseTries(kind), profile.MultiplierFor(kind), 10.0, 0.5);
}

double ExperienceBeforeRounding(double level) {
    return (Rounded((50.0 / 3.0) * Power(level, 3.0)) - Rounded(100.0 * Power(level, 2.0))) +
           Rounded((850.0 / 3.0) * level) - 200.0;
}

std::optional<std::int64_t> ExactExperience(std::int64_t level) {
    // (L - 1) L (L + 1) is a multiple of 3, and L^2 - 5 L + 12 is L (L + 1)
    // modulo 3, so the product of the two factors divides by 3 exactly.
    std::int64_t square = 0;
    std::int64_t linear = 0;
    std::int64_t quadratic = 0;
    std::int64_t product = 0;
    std::int64_t experience = 0;
    // The square comes first: it overflows for the lowest 64-bit level, so level - 1 is not
    // reached there. Level 8 gives 64 - 40 + 12 = 36, times 7 is 252, a third is 84, times 50 is
    // 4200.
    if (__builtin_mul_overflow(level, level, &square) ||
        __builtin_mul_overflow(level, std::int64_t{5}, &linear) ||
        __builtin_sub_overflow(square, linear, &quadratic) ||
        __builtin_add_overflow(quadratic, std::int64_t{12}, &quadratic) ||
        __builtin_mul_overflow(level - 1, quadratic, &product) ||
        __builtin_mul_overflow(product / 3, std::int64_t{50}, &experience)) {
        return std::nullopt;
    }
    return experience;
}

} // namespace tallyvane
