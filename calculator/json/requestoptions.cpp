#include "requestoptions.h"

#include "calculator/profiles.h"
#include "jsonstring.h"

#include <algorithm>
#include <string>

namespace tallyvane {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

RequestError Refused(std::string_view prefix, std::string_view option, std::string_view takes,
                     std::string_view value) {
    return {std::string(prefix) + std::string(option) + " takes " + std::string(takes) + ", not " +
                EchoedText(value),
            std::string(option)};
}

} // namespace

std::optional<Range> RangeOfOption(std::string_view option) {
    for (const auto& range : kRanges) {
        if (range.option == option) {
            return range.range;
        }
    }
    return std::nullopt;
}

bool IsRequestOption(std::string_view option) {
    return option == kVocationChoice.option || option == kPromotionNoChoice.option ||
           RangeOfOption(option).has_value();
}

std::optional<RequestError> ApplyOption(CalculationRequest& request, std::string_view option,
                                        std::string_view value, std::string_view prefix) {
    if (option == kVocationChoice.option) {
        for (const auto vocation : kVocations) {
            if (EqualsIgnoringCase(value, vocation)) {
                request.vocation = vocation;
                return std::nullopt;
            }
        }
        return Refused(prefix, option, "Knight, Paladin, Sorcerer or Druid", value);
    }
    if (option == kPromotionNoChoice.option) {
        if (EqualsIgnoringCase(value, "yes") || EqualsIgnoringCase(value, "no")) {
            request.promotionNo = EqualsIgnoringCase(value, "no");
            return std::nullopt;
        }
        return Refused(prefix, option, "yes or no", value);
    }
    // The two texts go to the calculation as typed; only the colon between
    // them is the request's own.
    RangeTexts& texts = request.ranges[*RangeOfOption(option)];
    const auto colon = value.find(':');
    if (colon == std::string_view::npos || value.find(':', colon + 1) != std::string_view::npos) {
        return Refused(prefix, option, "START:END", value);
    }
    texts.start = value.substr(0, colon);
    texts.end = value.substr(colon + 1);
    return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string>>
RequestOptions(const CalculationRequest& request) {
    std::vector<std::pair<std::string_view, std::string>> options;
    options.reserve(2 + kRanges.size());
    options.emplace_back(kVocationChoice.option, request.vocation);
    options.emplace_back(kPromotionNoChoice.option, request.promotionNo ? "no" : "yes");
    for (const auto& range : kRanges) {
        const RangeTexts& texts = request.ranges[range.range];
        options.emplace_back(range.option, texts.start + ':' + texts.end);
    }
    return options;
}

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
