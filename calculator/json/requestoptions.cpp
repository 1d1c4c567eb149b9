/*
 * Maps option names to the fields of a CalculationRequest and field names back to options. Both
 * directions use the table kRanges: ApplyOption finds a row by option and writes through its
 * accessors, OptionOfField searches the same rows by field name. Vocation and promotion are
 * handled outside the table. Range values are split but not parsed, so "10:abc" is accepted here.
 */
#include "requestoptions.h"

#include "calculator/profiles.h"
#include "jsonstring.h"

#include <algorithm>
#include <array>
#include <string>

namespace tallyvane {
namespace {

// The field names and the accessors of a row must refer to the same members of the request, or a
// message about one range would be reported under another. The accessors are plain function
// pointers, which lambdas without captures convert to, so the table can be constexpr.
struct RangeOption {
    std::string_view option;
    std::string_view startField, endField;
    std::string& (*start)(CalculationRequest&);
    std::string& (*end)(CalculationRequest&);
};

// clang-format off
constexpr std::array<RangeOption, 6> kRanges = {{
    {"magic", kMagStartField, kMagEndField,
     [](CalculationRequest& r) -> auto& { return r.magStart; },
     [](CalculationRequest& r) -> auto& { return r.magEnd; }},
    {"fist", kSkillStartFields[0], kSkillEndFields[0],
     [](CalculationRequest& r) -> auto& { return r.skillStart[0]; },
     [](CalculationRequest& r) -> auto& { return r.skillEnd[0]; }},
    {"sword", kSkillStartFields[1], kSkillEndFields[1],
     [](CalculationRequest& r) -> auto& { return r.skillStart[1]; },
     [](CalculationRequest& r) -> auto& { return r.skillEnd[1]; }},
    {"shielding", kSkillStartFields[2], kSkillEndFields[2],
     [](CalculationRequest& r) -> auto& { return r.skillStart[2]; },
     [](CalculationRequest& r) -> auto& { return r.skillEnd[2]; }},
    {"distance", kDistStartField, kDistEndField,
     [](CalculationRequest& r) -> auto& { return r.distStart; },
     [](CalculationRequest& r) -> auto& { return r.distEnd; }},
    {"level", kExpStartField, kExpEndField,
     [](CalculationRequest& r) -> auto& { return r.expStart; },
     [](CalculationRequest& r) -> auto& { return r.expEnd; }},
}};
// clang-format on

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Folds ASCII letters only and does not depend on the locale: 'K' (75) becomes 'k' (107), and
    // other bytes compare as they are.
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    // The sizes are compared first because std::equal, given only the start of b, would otherwise
    // read past its end.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Option names must match exactly, unlike the values of vocation and promotion: "Fist" is not
// found.
const RangeOption* FindRange(std::string_view option) {
    const auto found = std::find_if(kRanges.begin(), kRanges.end(), [&](const RangeOption& range) {
        return range.option == option;
    });
    return found == kRanges.end() ? nullptr : &*found;
}

// The prefix goes into the text only, while the field keeps the bare name. With prefix "--",
// option "fist" and value "10" the text is: --fist takes START:END, not "10".
RequestError Refused(std::string_view prefix, std::string_view option, std::string_view takes,
                     std::string_view value) {
    return {std::string(prefix) + std::string(option) + " takes " + std::string(takes) + ", not " +
                EchoedText(value),
            std::string(option)};
}

} // namespace

bool IsRequestOption(std::string_view option) {
    return option == "vocation" || option == "promotion" || FindRange(option) != nullptr;
}

// Each refusal returns before anything is written, so a refused value leaves request as it was. A
// name other than vocation and promotion is looked up in kRanges and the result dereferenced
// without a test, hence the precondition.
std::optional<RequestError> ApplyOption(CalculationRequest& request, std::string_view option,
                                        std::string_view value, std::string_view prefix) {
    if (option == "vocation") {
        for (const auto vocation : kVocations) {
            if (EqualsIgnoringCase(value, vocation)) {
                // Stores the spelling from kVocations rather than the typed one, so "knight" and
                // "KNIGHT" lead to the same request.
                request.vocation = vocation;
                return std::nullopt;
            }
        }
        return Refused(prefix, option, "Knight, Paladin, Sorcerer or Druid", value);
    }
    if (option == "promotion") {
        if (EqualsIgnoringCase(value, "yes") || EqualsIgnoringCase(value, "no")) {
            // The value is known to be yes or no by now, so anything but no means yes.
            request.promotionNo = EqualsIgnoringCase(value, "no");
            return std::nullopt;
        }
        return Refused(prefix, option, "yes or no", value);
    }
    // The two texts go to the calculation as typed; only the colon between
    // them is the request's own.
    const RangeOption& range = *FindRange(option);
    const auto colon = value.find(':');
    // Exactly one colon is required: "10:80" gives "10" and "80", while "10" and "10:20:30" are
    // refused. A lone ":" passes and sets both texts to empty.
    if (colon == std::string_view::npos || value.find(':', colon + 1) != std::string_view::npos) {
        return Refused(prefix, option, "START:END", value);
    }
    range.start(request) = std::string(value.substr(0, colon));
    range.end(request) = std::string(value.substr(colon + 1));
    return std::nullopt;
}

// Promotion has no entry here, so its name, like an unknown one, gives nullopt.
std::optional<OptionPart> OptionOfField(std::string_view field) {
    if (field == "vocation") {
        return OptionPart{"vocation", ""};
    }
    for (const auto& range : kRanges) {
        if (range.startField == field) {
            return OptionPart{range.option, "start"};
        }
        if (range.endField == field) {
            return OptionPart{range.option, "end"};
        }
    }
    return std::nullopt;
}

} // namespace tallyvane
