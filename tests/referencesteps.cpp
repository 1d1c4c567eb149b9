/*
 * Builds a duration text by rounding, formatting and removing spaces, and takes the mana or tries
 * of a single level from a separately computed power. The functions keep no state between calls.
 */
#include "referencesteps.h"

#include "calculator/power/power.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tallyvane {

double RoundDown(double value) {
    return std::floor(value);
}

std::string NumberText(double value) {
    // The largest double has 309 digits before the point, so "%.0f" fits with its sign and
    // terminator.
    char digits[400];
    char* end = digits;
    const bool negativeZero = value == 0.0 && std::signbit(value); // prints as "-0"
    // Below 2^63 in size the cast is defined; NaN fails this test and takes the other branch.
    if (std::fabs(value) < 0x1p63 && value == std::floor(value) && !negativeZero) {
        end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
    } else {
        // Every digit of the rounded value, with no point for a locale to
        // change.
        end += std::snprintf(digits, sizeof digits, "%.0f", value);
    }
    const std::string text(digits, end);
    return value < 0.0 ? text : " " + text;
}

std::string ReplaceText(std::string_view text, std::string_view find,
                        std::string_view replacement) {
    std::string result;
    while (!text.empty()) {
        const std::size_t at = text.find(find);
        if (at == std::string_view::npos) {
            result.append(text);
            break;
        }
        result.append(text.substr(0, at));
        result.append(replacement);
        // Skips past the match; an empty find would remove nothing here and loop forever.
        text.remove_prefix(at + find.size());
    }
    return result;
}

std::string DurationBySteps(std::int32_t seconds) {
    const double hours = RoundDown(seconds / 60.0 / 60.0);
    const auto minutes = static_cast<std::int64_t>(RoundDown(seconds / 60.0)) % 60;
    auto twoDigits = [](double value) {
        return value < 10.0 ? "0" + NumberText(value) : NumberText(value);
    };
    // 3725 seconds give 1 hour and 62 % 60 = 2 minutes: "0 1:0 2", then "01:02".
    return ReplaceText(twoDigits(hours) + ":" + twoDigits(static_cast<double>(minutes)), " ", "");
}

std::int32_t LevelMana(const VocationProfile& profile, double level) {
    return ManaFromPower(Power(profile.magicBase, level));
}

std::int32_t LevelTries(SkillKind kind, const VocationProfile& profile, double level) {
    // At level 10 the exponent is 0 and the power 1.
    return TriesFromPower(kind, Power(profile.MultiplierFor(kind), level - 10.0));
}

} // namespace tallyvane
