#pragma once

#include "calculator/calculation.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane {

// Requests and results addressed by the calculator window's control names,
// so that tables of cases read like the window they describe.
using FieldTexts = std::vector<std::pair<std::string, std::string>>;

inline const std::vector<std::string> kOutputNames = [] {
    std::vector<std::string> names;
    for (const auto& output : kOutputs) {
        names.emplace_back(output.control);
    }
    return names;
}();

inline const std::vector<std::string> kInputNames = [] {
    std::vector<std::string> names;
    for (const auto& range : kRanges) {
        names.emplace_back(range.start.control);
        names.emplace_back(range.end.control);
    }
    return names;
}();

// "SkillStart(1)" in the layout is the control SkillStart_1 in the form.
inline std::string ObjectName(std::string_view controlName) {
    return ControlObjectName(controlName);
}

inline std::string& Input(CalculationRequest& request, std::string_view name) {
    if (name == kVocationChoice.control) {
        return request.vocation;
    }
    for (const auto& range : kRanges) {
        if (range.start.control == name) {
            return request.ranges[range.range].start;
        }
        if (range.end.control == name) {
            return request.ranges[range.range].end;
        }
    }
    throw std::invalid_argument("no input named " + std::string(name));
}

inline const OutputInfo& OutputNamed(std::string_view name) {
    for (const auto& output : kOutputs) {
        if (output.control == name) {
            return output;
        }
    }
    throw std::invalid_argument("no output named " + std::string(name));
}

inline std::optional<std::string>& OutputText(CalculationResult& result, std::string_view name) {
    return result.texts[OutputNamed(name).output];
}

inline const std::optional<std::string>& OutputText(const CalculationResult& result,
                                                    std::string_view name) {
    return result.texts[OutputNamed(name).output];
}

// The window's initial texts with some changed; "optPromoNo" set to "1"
// selects promotion "No".
inline CalculationRequest InitialRequest(const FieldTexts& changes) {
    CalculationRequest request = InitialRequest();
    for (const auto& [name, text] : changes) {
        if (name == kPromotionNoChoice.control) {
            request.promotionNo = text == "1";
        } else {
            Input(request, name) = text;
        }
    }
    return request;
}

// What the initial request produces, with a calculation's outputs after
// the first calculation ("minimum" and "maximum" are only the window's).
inline CalculationResult InitialResult() {
    CalculationResult result;
    for (const auto& name : kOutputNames) {
        OutputText(result, name) = "00:00";
    }
    result.texts[Output::MagMana] = "0 Mana";
    result.texts[Output::Experience] = "100";
    return result;
}

} // namespace tallyvane
