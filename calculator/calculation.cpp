#include "calculation.h"

#include "calculationerror.h"
#include "conversions.h"
#include "countedloop.h"
#include "limits.h"
#include "messages.h"
#include "power/doublerounding.h"
#include "power/growthpowers.h"
#include "power/power.h"
#include "power/rounded.h"
#include "profiles.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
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

// Anything up to half a try rounds to none (a tie goes to the even 0).
auto QuietTriesThrough(SkillKind kind, const VocationProfile& profile) {
    return [kind, &profile] {
        return QuietThrough(BaseTries(kind), profile.MultiplierFor(kind), 10.0, 0.5);
    };
}

void ComputeMagic(const CalculationRequest& request, const VocationProfile& profile,
                  GrowthPowers& growth, CalculationResult& result) {
    const RangeTexts& texts = request.ranges[Range::Magic];
    const RequestRange& range = kRanges[Range::Magic];
    const double start = ParseField(texts.start, range.start.field);
    const double end = ParseField(texts.end, range.end.field) - 1.0;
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
    result.texts[Output::MagMana] = IntegerText(total) + " Mana";
    result.values[Output::MagMana] = total;
    result.texts[Output::MagDuration] = FormatDuration(regenSeconds);
    result.values[Output::MagDuration] = regenSeconds;
}

void ComputeCloseCombat(const CalculationRequest& request, const VocationProfile& profile,
                        GrowthPowers& growth, CalculationResult& result) {
    for (std::size_t row = 0; row < kCloseCombatRanges.size(); ++row) {
        const auto kind = static_cast<SkillKind>(row + 1);
        const RangeTexts& texts = request.ranges[kCloseCombatRanges[row]];
        const RequestRange& range = kRanges[kCloseCombatRanges[row]];
        const double start = ParseField(texts.start, range.start.field);
        const double end = ParseField(texts.end, range.end.field) - 1.0;
        double tries = 0.0;
        PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
        CountedLoop(start, end, QuietTriesThrough(kind, profile), [&](double level) {
            tries += TriesFromPower(kind, powers.Next(level - 10.0));
        });
        // Every try takes two seconds.
        const std::int32_t seconds = RoundToInteger(tries * 2.0);
        result.texts[kCloseCombatDurations[row]] = FormatDuration(seconds);
        result.values[kCloseCombatDurations[row]] = seconds;
    }
}

void ComputeDistance(const CalculationRequest& request, const VocationProfile& profile,
                     GrowthPowers& growth, CalculationResult& result) {
    constexpr SkillKind kind = SkillKind::Distance;
    const RangeTexts& texts = request.ranges[Range::Distance];
    const RequestRange& range = kRanges[Range::Distance];
    const double start = ParseField(texts.start, range.start.field);
    const double end = ParseField(texts.end, range.end.field) - 1.0;
    std::int32_t tries = 0;
    PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
    CountedLoop(start, end, QuietTriesThrough(kind, profile), [&](double level) {
        tries = CheckedAdd(tries, TriesFromPower(kind, powers.Next(level - 10.0)));
    });
    const std::int32_t minSeconds = RoundToInteger(tries * 1.1);
    const std::int32_t maxSeconds = RoundToInteger(29.0 / 30.0 * 2.0 * tries);
    result.texts[Output::MinDuration] = FormatDuration(minSeconds);
    result.values[Output::MinDuration] = minSeconds;
    result.texts[Output::MaxDuration] = FormatDuration(maxSeconds);
    result.values[Output::MaxDuration] = maxSeconds;
}

// Experience needed to reach a level, in exactly this grouping and with
// each product rounded before it is added: the figures players compare
// against were computed that way, and a fused multiply-add would change
// some of them.
std::int32_t ExperienceFor(const std::string& levelText, std::string_view field) {
    const double level = ParseField(levelText, field);
    const double experience =
        (Rounded((50.0 / 3.0) * Power(level, 3.0)) - Rounded(100.0 * Power(level, 2.0))) +
        Rounded((850.0 / 3.0) * level) - 200.0;
    try {
        return RoundToInteger(experience);
    } catch (const CalculationError& error) {
        throw CalculationError(error.what(), error.code(), field);
    }
}

void ComputeExperience(const CalculationRequest& request, CalculationResult& result) {
    const RangeTexts& texts = request.ranges[Range::Level];
    const RequestRange& range = kRanges[Range::Level];
    const std::int32_t start = ExperienceFor(texts.start, range.start.field);
    const std::int32_t end = ExperienceFor(texts.end, range.end.field);
    const std::int32_t experience = CheckedSubtract(end, start);
    result.texts[Output::Experience] = IntegerText(experience);
    result.values[Output::Experience] = experience;
}

} // namespace

CalculationRequest InitialRequest() {
    CalculationRequest request;
    request.vocation = "Knight";
    request.ranges[Range::Magic] = {"0", "0"};
    for (const Range range : kCloseCombatRanges) {
        request.ranges[range] = {"10", "10"};
    }
    request.ranges[Range::Distance] = {"10", "10"};
    request.ranges[Range::Level] = {"1", "2"};
    return request;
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
    } catch (const CalculationError& error) {
        // Whatever went wrong, the user sees the one general message and
        // keeps what was produced before it.
        outcome.message = GeneralError(error);
    } catch (...) {
        outcome.message = GeneralError();
    }
    return outcome;
}

} // namespace tallyvane
