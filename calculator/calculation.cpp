/*
 * Turns a request's texts into the mana, durations and experience points shown as outputs.
 * Calculate checks the limits first, which yields either a warning or the vocation profile, then
 * hands that profile and one shared GrowthPowers to the magic, close-combat and distance steps;
 * the experience step needs neither. The first three sum an amount per level through CountedLoop,
 * while experience is a difference of two totals. The steps write straight into the same result
 * and report failure by throwing, so their order decides which outputs survive an error.
 */
#include "calculation.h"

#include "calculationerror.h"
#include "checkedarithmetic.h"
#include "conversions.h"
#include "countedloop.h"
#include "growthtables.h"
#include "limits.h"
#include "messages.h"
#include "power/doublerounding.h"
#include "power/growthpowers.h"
#include "profiles.h"
#include "share.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace tallyvane {
namespace {

// The amount of a level, less the share of it already done when it is the
// first level counted. Every level's amount is a whole number (mana to a
// multiple of 20, tries rounded to a whole try, experience points), so the
// share comes off exactly, and what is left is never more than the amount.
std::int32_t LeftOfLevel(std::int32_t amount, double level, double start, std::int32_t share) {
    // The comparison is exact, so a fractional start such as 10.5 matches only the level 10.5
    // itself.
    if (share == 0 || level != start) {
        return amount;
    }
    return static_cast<std::int32_t>(LeftAfterShare(amount, share));
}

void ComputeMagic(const CalculationRequest& request, const VocationProfile& profile,
                  GrowthPowers& growth, CalculationResult& result) {
    const RangeTexts& texts = request.ranges[Range::Magic];
    const RequestRange& range = kRanges[Range::Magic];
    const double start = ParseField(texts.start, range.start.field);
    // A level's mana is what leads to the next level, so the target's own mana is left out: for 0
    // to 3 the bound is 2.
    const double end = ParseField(texts.end, range.end.field) - 1.0;
    auto quiet = [&profile] {
        return QuietManaThrough(profile);
    };
    std::int32_t total = 0;
    PowerSequence& powers = growth.For(profile.magicBase);
    CountedLoop(start, end, quiet, [&](double level) {
        const std::int32_t mana = ManaFromPower(powers.Next(level));
        total = CheckedAdd(total, LeftOfLevel(mana, level, start, texts.share));
    });
    // Rounding comes before either output is written, so a duration outside the 32-bit range
    // leaves the mana unreported too, even though the total itself fitted.
    const std::int32_t regenSeconds =
        RoundToInteger(profile.regenerationSeconds * static_cast<double>(total));
    result.texts[Output::MagMana] = IntegerText(total) + " Mana";
    result.values[Output::MagMana] = total;
    result.texts[Output::MagDuration] = FormatDuration(regenSeconds);
    result.values[Output::MagDuration] = regenSeconds;
}

// Each row writes its duration before the next row is parsed, so a failure in the second row keeps
// the first row's output. The row index picks both the range and its duration, so
// kCloseCombatRanges and kCloseCombatDurations must stay in the same order and of the same length.
void ComputeCloseCombat(const CalculationRequest& request, const VocationProfile& profile,
                        GrowthPowers& growth, CalculationResult& result) {
    for (std::size_t row = 0; row < kCloseCombatRanges.size(); ++row) {
        const SkillKind kind = SkillOf(kCloseCombatRanges[row]);
        const RangeTexts& texts = request.ranges[kCloseCombatRanges[row]];
        const RequestRange& range = kRanges[kCloseCombatRanges[row]];
        const double start = ParseField(texts.start, range.start.field);
        const double end = ParseField(texts.end, range.end.field) - 1.0;
        // Tries are summed as a double with no check on each addition; the 32-bit limit applies
        // only to the seconds, when they are rounded after the loop.
        double tries = 0.0;
        PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
        const auto quiet = [&] {
            return QuietTriesThrough(kind, profile);
        };
        CountedLoop(start, end, quiet, [&](double level) {
            // Skill growth is counted from level 10: skill 10 asks for power 0 and skill 13 for
            // power 3, whereas magic passes its level unchanged.
            const std::int32_t levelTries = TriesFromPower(kind, powers.Next(level - 10.0));
            tries += LeftOfLevel(levelTries, level, start, texts.share);
        });
        const std::int32_t seconds = RoundToInteger(tries * kSecondsPerTry);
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
    // Unlike the close-combat sum, this one is a 32-bit integer with checked additions, so too
    // many tries fail here, before any duration is worked out.
    std::int32_t tries = 0;
    PowerSequence& powers = growth.For(profile.MultiplierFor(kind));
    const auto quiet = [&] {
        return QuietTriesThrough(kind, profile);
    };
    CountedLoop(start, end, quiet, [&](double level) {
        const std::int32_t levelTries = TriesFromPower(kind, powers.Next(level - 10.0));
        tries = CheckedAdd(tries, LeftOfLevel(levelTries, level, start, texts.share));
    });
    // One sum of tries gives both durations, and both are rounded before the first is written, so
    // they appear together or not at all.
    const std::int32_t minSeconds = RoundToInteger(tries * kDistanceMinimumFactor);
    const std::int32_t maxSeconds = RoundToInteger(kDistanceMaximumFactor * tries);
    result.texts[Output::MinDuration] = FormatDuration(minSeconds);
    result.values[Output::MinDuration] = minSeconds;
    result.texts[Output::MaxDuration] = FormatDuration(maxSeconds);
    result.values[Output::MaxDuration] = maxSeconds;
}

// Experience needed to reach a level.
std::int32_t ExperienceFor(double level, std::string_view field) {
    // The rounding does not know which field its level came from, so the error is raised again
    // with the same text and code plus the field's name.
    try {
        return RoundToInteger(ExperienceBeforeRounding(level));
    } catch (const CalculationError& error) {
        throw CalculationError(error.what(), error.code(), field);
    }
}

// The start is parsed and converted before the end is read, so when both are unusable the error
// names the start. Without a share the result is simply end minus start, which can be negative
// when the end is the lower level.
void ComputeExperience(const CalculationRequest& request, CalculationResult& result) {
    const RangeTexts& texts = request.ranges[Range::Level];
    const RequestRange& range = kRanges[Range::Level];
    const double startLevel = ParseField(texts.start, range.start.field);
    const std::int32_t start = ExperienceFor(startLevel, range.start.field);
    const double endLevel = ParseField(texts.end, range.end.field);
    const std::int32_t end = ExperienceFor(endLevel, range.end.field);
    std::int32_t experience = 0;
    // The share applies only if at least one whole level lies in the range: from 8 to 8.5 it is
    // ignored, as 8 is above 7.5. Otherwise, with totals of 1000 at the start, 1500 at the next
    // level and 3000 at the end, a share that leaves 300 of the first 500 gives 1500 + 300 = 1800.
    if (texts.share != 0 && startLevel <= endLevel - 1.0) {
        // The first level counted is the one from the start to the next,
        // and only that one loses the share. The next level's experience
        // lies between the two, so it fits wherever they do.
        const std::int32_t next = ExperienceFor(startLevel + 1.0, range.start.field);
        const std::int32_t first = CheckedSubtract(next, start);
        experience = CheckedAdd(CheckedSubtract(end, next),
                                static_cast<std::int32_t>(LeftAfterShare(first, texts.share)));
    } else {
        experience = CheckedSubtract(end, start);
    }
    result.texts[Output::Experience] = IntegerText(experience);
    result.values[Output::Experience] = experience;
}

} // namespace

// Promotion is not assigned here, so it comes from CalculationRequest's own default; changing that
// default changes what the window opens with.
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
    // Stays in force until the function returns, so the limit checks and all four steps round
    // alike; it has to be declared before them.
    const DoubleRounding rounding; // on x87, as every other processor rounds
    try {
        auto checked = CheckLimits(request);
        if (auto* warning = std::get_if<MessageSpec>(&checked)) {
            outcome.message = std::move(*warning);
            return outcome;
        }
        // Refers into checked, which therefore has to outlive the four steps below.
        const auto& profile = std::get<VocationProfile>(checked);
        GrowthPowers growth(GrowthTables());
        // If distance fails, for example, the two magic outputs and three close-combat durations
        // are already filled, and experience is not attempted.
        ComputeMagic(request, profile, growth, outcome.result);
        ComputeCloseCombat(request, profile, growth, outcome.result);
        ComputeDistance(request, profile, growth, outcome.result);
        ComputeExperience(request, outcome.result);
    } catch (const CalculationError& error) {
        // Whatever went wrong, the user sees the one general message and
        // keeps what was produced before it.
        outcome.message = GeneralError(error);
    } catch (...) {
        // Catches what is not a CalculationError, such as a failed allocation, so there is no code
        // or field to pass on. As the function is noexcept, an exception let through here would
        // end the program.
        outcome.message = GeneralError();
    }
    return outcome;
}

} // namespace tallyvane
