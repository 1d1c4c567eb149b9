/*
 * Checks the end values against the limits of the vocation, then sums mana, close-combat tries,
 * distance tries and experience level by level and writes them as texts. Number reads the fields,
 * and Round and Add keep the figures within 32 bits; all three throw when they cannot.
 * PlainCalculate turns any exception into the general error message. A broken limit returns before
 * any text is written, whereas a later failure leaves the texts already written beside the
 * message.
 */
#include "plaincalculation.h"

#include "calculator/messages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace tallyvane {
namespace {

// stod stops at the first character it cannot use, so comparing used with the length rejects
// "12a". It throws by itself on empty text, but accepts "inf" and "nan", which isfinite turns
// away.
double Number(const std::string& text) {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(value)) {
        throw std::invalid_argument("not a number");
    }
    return value;
}

// With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t Round(double value) {
    const double rounded = std::nearbyint(value); // ties to even
    // Written as a negated range test so that NaN, for which both comparisons are false, throws
    // too instead of reaching the cast.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("outside 32 bits");
    }
    return static_cast<std::int32_t>(rounded);
}

// The 64-bit sum cannot overflow. 2147483647 + 1 changes when narrowed to 32 bits, and that
// difference is what throws.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum != static_cast<std::int32_t>(sum)) {
        throw std::overflow_error("outside 32 bits");
    }
    return static_cast<std::int32_t>(sum);
}

// Works through text from the front, so a replacement is not searched again. find must not be
// empty, because text would then never get shorter.
std::string Replace(std::string text, const std::string& find, const std::string& replacement) {
    std::string result;
    while (!text.empty()) {
        const auto pos = text.find(find);
        if (pos == std::string::npos) {
            result += text;
            text.clear();
        } else {
            result += text.substr(0, pos) + replacement;
            text = text.substr(pos + find.size());
        }
    }
    return result;
}

// Puts a space where a minus sign would stand; Duration removes it again.
std::string Number2(double value) {
    std::string text = std::to_string(static_cast<long long>(value));
    return value < 0 ? text : " " + text;
}

// Gives hours and minutes and drops the seconds: 3725 has 1 hour and 62 % 60 = 2 minutes, which
// join to "0 1:0 2" and end as "01:02".
std::string Duration(std::int32_t seconds) {
    const double hours = std::floor(seconds / 60.0 / 60.0);
    const int minutes = static_cast<int>(std::floor(seconds / 60.0)) % 60;
    std::string joined = hours < 10 ? "0" : "";
    joined += Number2(hours);
    joined += ":";
    joined += minutes < 10 ? "0" : "";
    joined += Number2(minutes);
    return Replace(joined, " ", "");
}

// multiplier has the three close-combat rows at 0 to 2 and distance at 3, the same order as
// baseTries.
struct Profile {
    int regeneration;
    double magicBase;
    double multiplier[4];
};

} // namespace

CalculationOutcome PlainCalculate(const CalculationRequest& request) {
    CalculationOutcome outcome;
    auto& result = outcome.result;
    try {
        // These limits hold for every vocation and come first, so a Knight with distance 160 gets
        // this message and not the Knight's own.
        for (const Range skill : kCloseCombatRanges) {
            if (Number(request.ranges[skill].end) > 150) {
                outcome.message = EndSkillTooHigh();
                return outcome;
            }
        }
        if (Number(request.ranges[Range::Distance].end) > 150) {
            outcome.message = EndSkillTooHigh();
            return outcome;
        }
        const int caster = request.promotionNo ? 6 : 4;
        Profile profile{};
        if (request.vocation == "Knight") {
            profile = {12, 3, {1.1, 1.1, 1.1, 1.4}};
            if (Number(request.ranges[Range::Magic].end) > 12) {
                outcome.message = KnightMagicTooHigh();
                return outcome;
            }
            if (Number(request.ranges[Range::Distance].end) > 59) {
                outcome.message = KnightDistanceTooHigh();
                return outcome;
            }
        } else if (request.vocation == "Paladin") {
            profile = {6, 1.4, {1.2, 1.2, 1.1, 1.1}};
            if (Number(request.ranges[Range::Magic].end) > 38) {
                outcome.message = PaladinMagicTooHigh();
                return outcome;
            }
            // Only the first two rows have the tighter limit of 93; the third stays under the
            // general 150.
            for (std::size_t row = 0; row < 2; ++row) {
                if (Number(request.ranges[kCloseCombatRanges[row]].end) > 93) {
                    outcome.message = EndSkillTooHigh();
                    return outcome;
                }
            }
        } else {
            // Takes every vocation not named above. The two profiles differ only at indexes 1 and
            // 3, 2 against 1.8.
            profile = request.vocation == "Sorcerer" ? Profile{caster, 1.1, {1.8, 2, 1.5, 2}}
                                                     : Profile{caster, 1.1, {1.8, 1.8, 1.5, 1.8}};
            for (const Range skill : kCloseCombatRanges) {
                if (Number(request.ranges[skill].end) > 34) {
                    outcome.message = EndSkillTooHigh();
                    return outcome;
                }
            }
            if (Number(request.ranges[Range::Distance].end) > 34) {
                outcome.message = EndSkillTooHigh();
                return outcome;
            }
        }
        // The exponent is level minus 10, so the step from level 10 costs exactly these tries.
        const int baseTries[4] = {50, 50, 100, 30};

        std::int32_t mana = 0;
        // The end level itself is not paid for: 0 to 3 sums levels 0, 1 and 2, and a start above
        // end - 1 sums nothing.
        const double magEnd = Number(request.ranges[Range::Magic].end) - 1;
        for (double i = Number(request.ranges[Range::Magic].start); i <= magEnd; i += 1) {
            std::int32_t p = Round(std::pow(profile.magicBase, i) * 400);
            // Rounds to the nearest multiple of 20, halves upwards: 484 leaves 4 and becomes 480,
            // 532 leaves 12 and becomes 540.
            const std::int32_t r = p % 20;
            p = p - r + (r >= 10 ? 20 : 0);
            mana = Add(mana, p);
        }
        // Multiplied as double, so a product beyond 32 bits reaches Round and throws there.
        const std::int32_t regen = Round(profile.regeneration * static_cast<double>(mana));
        result.texts[Output::MagMana] = std::to_string(mana) + " Mana";
        result.texts[Output::MagDuration] = Duration(regen);

        for (std::size_t row = 0; row < 3; ++row) {
            // A double, unlike mana and distance: each term is held to 32 bits, but the sum is
            // checked only once, after doubling.
            double tries = 0;
            const double skillStart = Number(request.ranges[kCloseCombatRanges[row]].start);
            const double skillEnd = Number(request.ranges[kCloseCombatRanges[row]].end) - 1;
            for (double s = skillStart; s <= skillEnd; s += 1) {
                tries += Round(baseTries[row] * std::pow(profile.multiplier[row], s - 10));
            }
            result.texts[kCloseCombatDurations[row]] = Duration(Round(tries * 2));
        }

        std::int32_t distance = 0;
        const double distEnd = Number(request.ranges[Range::Distance].end) - 1;
        for (double d = Number(request.ranges[Range::Distance].start); d <= distEnd; d += 1) {
            distance = Add(distance, Round(baseTries[3] * std::pow(profile.multiplier[3], d - 10)));
        }
        // A try takes between 1.1 and about 1.93 seconds, so 300 tries give 330 and 580 seconds.
        const std::int32_t minSeconds = Round(distance * 1.1);
        const std::int32_t maxSeconds = Round(29.0 / 30.0 * 2.0 * distance);
        result.texts[Output::MinDuration] = Duration(minSeconds);
        result.texts[Output::MaxDuration] = Duration(maxSeconds);

        // The whole polynomial is rounded once: level 1 gives 0, level 2 gives 100 and level 8
        // gives 4200.
        auto experience = [](double level) {
            return Round(((50.0 / 3.0) * std::pow(level, 3) - 100 * std::pow(level, 2)) +
                         (850.0 / 3.0) * level - 200);
        };
        const std::int32_t start = experience(Number(request.ranges[Range::Level].start));
        const std::int32_t end = experience(Number(request.ranges[Range::Level].end));
        // Very low levels make start negative, so the subtraction is done in 64 bits and checked
        // afterwards.
        const std::int64_t difference = std::int64_t{end} - start;
        if (difference != static_cast<std::int32_t>(difference)) {
            throw std::overflow_error("outside 32 bits");
        }
        result.texts[Output::Experience] = std::to_string(difference);
    } catch (...) {
        outcome.message = GeneralError();
    }
    return outcome;
}

} // namespace tallyvane
