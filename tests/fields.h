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

inline const std::vector<std::string> kInputNames = {
    "SkillStart(0)", "SkillStart(1)", "SkillStart(2)", "SkillEnd(0)", "SkillEnd(1)", "SkillEnd(2)",
    "DistStart",     "DistEnd",       "MagStart",      "MagEnd",      "ExpStart",    "ExpEnd"};

// "SkillStart(1)" in the layout is the control SkillStart_1 in the form.
inline std::string ObjectName(std::string controlName) {
    for (char& c : controlName) {
        c = c == '(' ? '_' : c;
    }
    std::erase(controlName, ')');
    return controlName;
}

inline std::string& Input(CalculationRequest& request, std::string_view name) {
    if (name == "cboVocation") {
        return request.vocation;
    }
    std::pair<std::string_view, std::string*> fields[] = {
        {"SkillStart(0)", &request.skillStart[0]}, {"SkillStart(1)", &request.skillStart[1]},
        {"SkillStart(2)", &request.skillStart[2]}, {"SkillEnd(0)", &request.skillEnd[0]},
        {"SkillEnd(1)", &request.skillEnd[1]},     {"SkillEnd(2)", &request.skillEnd[2]},
        {"DistStart", &request.distStart},         {"DistEnd", &request.distEnd},
        {"MagStart", &request.magStart},           {"MagEnd", &request.magEnd},
        {"ExpStart", &request.expStart},           {"ExpEnd", &request.expEnd},
    };
    for (auto& [fieldName, field] : fields) {
        if (fieldName == name) {
            return *field;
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

inline std::optional<std::string>& Output(CalculationResult& result, std::string_view name) {
    return OutputText(result, OutputNamed(name));
}

inline const std::optional<std::string>& Output(const CalculationResult& result,
                                                std::string_view name) {
    return OutputNamed(name).text(result);
}

// The window's initial texts with some changed; "optPromoNo" set to "1"
// selects promotion "No".
inline CalculationRequest InitialRequest(const FieldTexts& changes) {
    CalculationRequest request = InitialRequest();
    for (const auto& [name, text] : changes) {
        if (name == "optPromoNo") {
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
        Output(result, name) = "00:00";
    }
    result.magMana = "0 Mana";
    result.experience = "100";
    return result;
}

} // namespace tallyvane
