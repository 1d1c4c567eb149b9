#include "calculation.h"

#include "calculationerror.h"
#include "conversions.h"
#include "messages.h"
#include "power/doublerounding.h"
#include "power/growthpowers.h"
#include "power/power.h"
#include "power/rounded.h"
#include "profiles.h"

#include <cmath>
#include <cstdint>
#include <variant>

namespace tallyvane {
namespace {

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw CalculationError("32-bit overflow");
    }
    return sum;
}

std::int32_t CheckedSubtract(std::int32_t a, std::int32_t b) {
    std::int32_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        throw CalculationError("32-bit overflow");
    }
    return difference;
}

// The highest whole level at which factor * growth ^ (level - offset) is
// still at most bound: every lower level gives no more (growth > 1 and a
// correctly rounded power never decreases), so a loop body that ignores
// such amounts is quiet up to there. The logarithms only give a first
// guess; the actual arithmetic confirms it.
double QuietThrough(double factor, double growth, double offset, double bound) {
    double exponent = std::floor(std::log(bound / factor) / std::log(growth));
    while (factor * Power(growth, exponent) > bound) {
        exponent -= 1.0;
    }
    return exponent + offset;
}

// Anything up to half a try rounds to none (a tie goes to the even 0).
auto QuietTriesThrough(SkillKind kind, const VocationProfile& profile) {
    return [kind, &profile] {
        return QuietThrough(BaseTries(kind), profile.MultiplierFor(kind), 10.0, 0.5);
    };
}

void ComputeMagic(const CalculationRequest& request, const VocationProfile& profile,
                  GrowthPowers& growth, CalculationResult& result) {
    const double start = ParseNumber(request.magStart);
    const double end = ParseNumber(request.magEnd) - 1.0;
    // Up to 9 mana rounds to the multiple of 20 below, which is 0.
    auto quiet = [&profile] {
        return QuietThrough(400.0, profile.magicBase, 0.0, 9.0);
    };
    std::int32_t total = 0;
    PowerSequence& powers = growth.For(profile.magicBase);
    CountedLoop(start, end, quiet, [&](double level) {
        total = CheckedAdd(total, ManaFromPower(powers.Next(level)));
    });
    const std::int32_t regenSeconds =
        RoundToInteger(profile.regenerationSeconds * static_cast<double>(total));
    result.magMana = IntegerText(total) + " Mana";
    result.magDuration = FormatDuration(regenSeconds);
}

void ComputeCloseCombat(const CalculationRequest& request, const VocationProfile& profile,
                        GrowthPowers& growth, CalculationResult& result) {
    for (int row = 0; row < 3; ++row) {
        const auto kind = static_cast<SkillKind>(row + 1);
        const double start = ParseNumber(request.skillStart[row]);
        const double end = ParseNumber(request.skillEnd[row]) - 1.0;
        double tries = 0.0;
        PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
        CountedLoop(start, end, QuietTriesThrough(kind, profile), [&](double level) {
            tries += TriesFromPower(kind, powers.Next(level - 10.0));
        });
        // Every try takes two seconds.
        result.skillDuration[row] = FormatDuration(RoundToInteger(tries * 2.0));
    }
}

void ComputeDistance(const CalculationRequest& request, const VocationProfile& profile,
                     GrowthPowers& growth, CalculationResult& result) {
    constexpr SkillKind kind = SkillKind::Distance;
    const double start = ParseNumber(request.distStart);
    const double end = ParseNumber(request.distEnd) - 1.0;
    std::int32_t tries = 0;
    PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
    CountedLoop(start, end, QuietTriesThrough(kind, profile), [&](double level) {
        tries = CheckedAdd(tries, TriesFromPower(kind, powers.Next(level - 10.0)));
    });
    const std::int32_t minSeconds = RoundToInteger(tries * 1.1);
    const std::int32_t maxSeconds = RoundToInteger(29.0 / 30.0 * 2.0 * tries);
    result.minDuration = FormatDuration(minSeconds);
    result.maxDuration = FormatDuration(maxSeconds);
}

// Experience needed to reach a level, in exactly this grouping and with
// each product rounded before it is added: the figures players compare
// against were computed that way, and a fused multiply-add would change
// some of them.
std::int32_t ExperienceFor(const std::string& levelText) {
    const double level = ParseNumber(levelText);
    return RoundToInteger(
        (Rounded((50.0 / 3.0) * Power(level, 3.0)) - Rounded(100.0 * Power(level, 2.0))) +
        Rounded((850.0 / 3.0) * level) - 200.0);
}

void ComputeExperience(const CalculationRequest& request, CalculationResult& result) {
    const std::int32_t start = ExperienceFor(request.expStart);
    const std::int32_t end = ExperienceFor(request.expEnd);
    result.experience = IntegerText(CheckedSubtract(end, start));
}

} // namespace

CalculationRequest InitialRequest() {
    return {.vocation = "Knight",
            .skillStart = {"10", "10", "10"},
            .skillEnd = {"10", "10", "10"},
            .distStart = "10",
            .distEnd = "10",
            .magStart = "0",
            .magEnd = "0",
            .expStart = "1",
            .expEnd = "2"};
}

CalculationOutcome Calculate(const CalculationRequest& request) noexcept {
    CalculationOutcome outcome;
    const DoubleRounding rounding; // on x87, as every other processor rounds
    try {
        auto checked = CheckLimits(request);
        if (auto* warning = std::get_if<MessageSpec>(&checked)) {
            outcome.message = std::move(*warning);
            return outcome;
        }
        const auto& profile = std::get<VocationProfile>(checked);
        static const PowerTables tables(GrowthFactors());
        GrowthPowers growth(tables);
        ComputeMagic(request, profile, growth, outcome.result);
        ComputeCloseCombat(request, profile, growth, outcome.result);
        ComputeDistance(request, profile, growth, outcome.result);
        ComputeExperience(request, outcome.result);
    } catch (...) {
        // Whatever went wrong, the user sees the one general message and
        // keeps what was produced before it.
        outcome.message = GeneralError();
    }
    return outcome;
}

} // namespace tallyvane
