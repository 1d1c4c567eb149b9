/*
 * Turns option texts into the fields of a CalculationRequest and back again, and words the refusal
 * when a value does not fit. ApplyOption handles one option at a time: the vocation and the
 * promotion are matched against fixed words, while a range is split at its colons and then passes
 * through ApplyShare and CheckShareStart, in that order, because the second looks at the share the
 * first has stored. RequestOptions goes the other way, and OptionOfField leads from a request
 * field to its option. Nothing is kept between calls.
 */
#include "requestoptions.h"

#include "calculator/calculationerror.h"
#include "calculator/conversions.h"
#include "calculator/profiles.h"
#include "calculator/share.h"
#include "jsonstring.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tallyvane {
namespace {

// Sizes are compared first because this form of std::equal would read past the end of a shorter b.
// Only A to Z are folded, so the result depends on no locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The prefix appears in the message only; the error's option is stored bare. With prefix "--" and
// option "fist" the text begins "--fist takes", while the field stays "fist".
RequestError Refused(std::string_view prefix, std::string_view option, std::string_view takes,
                     std::string_view value) {
    return {std::string(prefix) + std::string(option) + " takes " + std::string(takes) + ", not " +
                EchoedText(value),
            std::string(option)};
}

RequestError InvalidPercent(std::string_view prefix, std::string_view option,
                            std::string_view takes, std::string_view value) {
    RequestError error = Refused(prefix, option, takes, value);
    error.code = RequestError::kInvalidPercentCode;
    return error;
}

// Text that ParseNumber rejects with a CalculationError counts as not whole, so the exception
// never leaves here.
bool IsWholeLevel(std::string_view text) {
    try {
        const double level = ParseNumber(text);
        return level == std::floor(level);
    } catch (const CalculationError&) {
        return false;
    }
}

} // namespace

std::optional<RequestError> ApplyShare(RangeTexts& texts, std::string_view percent,
                                       std::string_view option, std::string_view prefix) {
    const auto share = ParseShare(percent);
    if (!share) {
        return InvalidPercent(
            prefix, option, "a PERCENT done from 0 to below 100 with at most 2 decimals", percent);
    }
    // Reached only with a valid share; a refused percent leaves texts as it was.
    texts.share = *share;
    return std::nullopt;
}

// With share 0 the start is not even parsed, so "10.5:80" passes here while "10.5:80:37.5" is
// refused.
std::optional<RequestError> CheckShareStart(const RangeTexts& texts, std::string_view option,
                                            std::string_view prefix) {
    // A share is of one level: from 10.5 the counter runs 10.5, 11.5, ...,
    // none of which is a level a share could be done of.
    if (texts.share != 0 && !IsWholeLevel(texts.start)) {
        return InvalidPercent(prefix, option, "a whole START level with a PERCENT done",
                              texts.start);
    }
    return std::nullopt;
}

std::optional<Range> RangeOfOption(std::string_view option) {
    for (const auto& range : kRanges) {
        if (range.option == option) {
            return range.range;
        }
    }
    return std::nullopt;
}

// ApplyOption dereferences RangeOfOption's result without testing it, so a name must pass here
// first.
bool IsRequestOption(std::string_view option) {
    return option == kVocationChoice.option || option == kPromotionNoChoice.option ||
           RangeOfOption(option).has_value();
}

std::optional<RequestError> ApplyOption(CalculationRequest& request, std::string_view option,
                                        std::string_view value, std::string_view prefix) {
    if (option == kVocationChoice.option) {
        for (const auto vocation : kVocations) {
            if (EqualsIgnoringCase(value, vocation)) {
                // The table's spelling is stored, not the typed one: "kNIGHT" becomes "Knight".
                request.vocation = vocation;
                return std::nullopt;
            }
        }
        return Refused(prefix, option, "Knight, Paladin, Sorcerer or Druid", value);
    }
    if (option == kPromotionNoChoice.option) {
        if (EqualsIgnoringCase(value, "yes") || EqualsIgnoringCase(value, "no")) {
            // The field holds the negative answer, so "no" sets it to true.
            request.promotionNo = EqualsIgnoringCase(value, "no");
            return std::nullopt;
        }
        return Refused(prefix, option, "yes or no", value);
    }
    // The two texts go to the calculation as typed; only the colons between
    // them and the share are the request's own.
    RangeTexts& texts = request.ranges[*RangeOfOption(option)];
    const auto colon = value.find(':');
    // Without a first colon the search is skipped, as npos + 1 would wrap to 0.
    const auto second = colon == std::string_view::npos ? colon : value.find(':', colon + 1);
    // One or two colons are accepted: "10" and "10:80:37:5" are both refused. Empty texts are not
    // checked for here.
    if (colon == std::string_view::npos ||
        (second != std::string_view::npos &&
         value.find(':', second + 1) != std::string_view::npos)) {
        return Refused(prefix, option, "START:END[:PERCENT]", value);
    }
    texts.start = value.substr(0, colon);
    // In "10:80:37.5" the colons are at 2 and 5, giving 2 characters, "80". With no second colon
    // the count is huge and substr cuts it at the end of value.
    texts.end = value.substr(colon + 1, second - colon - 1);
    // Clears a share set earlier, which "10:80" would otherwise inherit. If the percent is then
    // refused, the new start and end remain in request.
    texts.share = 0;
    if (second != std::string_view::npos) {
        if (auto error = ApplyShare(texts, value.substr(second + 1), option, prefix)) {
            return error;
        }
    }
    return CheckShareStart(texts, option, prefix);
}

std::vector<std::pair<std::string_view, std::string>>
RequestOptions(const CalculationRequest& request) {
    std::vector<std::pair<std::string_view, std::string>> options;
    options.reserve(2 + kRanges.size());
    options.emplace_back(kVocationChoice.option, request.vocation);
    options.emplace_back(kPromotionNoChoice.option, request.promotionNo ? "no" : "yes");
    for (const auto& range : kRanges) {
        const RangeTexts& texts = request.ranges[range.range];
        // A share of 0 is left out, giving "10:80" and no third part, which ApplyOption reads as
        // share 0 again.
        options.emplace_back(range.option,
                             texts.start + ':' + texts.end +
                                 (texts.share == 0 ? "" : ':' + ShareText(texts.share)));
    }
    return options;
}

// The promotion has no branch of its own here, so callers must be ready for an empty result.
std::optional<OptionPart> OptionOfField(std::string_view field) {
    if (field == kVocationChoice.option) {
        return OptionPart{kVocationChoice.option, ""};
    }
    for (const auto& range : kRanges) {
        if (range.start.field == field) {
            return OptionPart{range.option, "start"};
        }
        if (range.end.field == field) {
            return OptionPart{range.option, "end"};
        }
    }
    return std::nullopt;
}

} // namespace tallyvane
