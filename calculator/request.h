#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tallyvane {

// The texts of the calculator window's fields, exactly as typed.
struct CalculationRequest {
    std::string vocation;
    bool promotionNo = false;
    std::array<std::string, 3> skillStart, skillEnd; // fist, sword/club/axe, shielding
    std::string distStart, distEnd, magStart, magEnd, expStart, expEnd;
};

// One text of the request as every front-end names it: the field messages
// and scripts know it by ("skillStart0"), the calculator window's control
// ("SkillStart(0)", in the form and the page SkillStart_0), the name screen
// readers announce, and the most characters the box takes (0: no limit of
// its own).
struct RequestText {
    std::string_view field;
    std::string_view control;
    std::string_view accessibleName;
    std::size_t maxLength;
    std::string& (*text)(CalculationRequest&);

    const std::string& Of(const CalculationRequest& request) const {
        return text(const_cast<CalculationRequest&>(request));
    }
};

// A START:END range of the request: its option on tallyvane-cli's command
// line, which is also its key in a JSON request ("fist"), and its two texts.
struct RequestRange {
    std::string_view option;
    RequestText start, end;
};

// The request's two choices, named the same ways: the vocation, and the
// promotion, which is "no" when the window's control is selected.
struct RequestChoice {
    std::string_view option;
    std::string_view control;
    std::string_view accessibleName;
};

inline constexpr RequestChoice kVocationChoice = {"vocation", "cboVocation", "Vocation"};
inline constexpr RequestChoice kPromotionNoChoice = {"promotion", "optPromoNo", "Promotion no"};

// clang-format off
inline constexpr RequestRange kMagicRange = {"magic",
    {"magStart", "MagStart", "Magic level start", 2,
     [](CalculationRequest& r) -> auto& { return r.magStart; }},
    {"magEnd", "MagEnd", "Magic level end", 2,
     [](CalculationRequest& r) -> auto& { return r.magEnd; }}};
inline constexpr std::array<RequestRange, 3> kSkillRanges = {{
    {"fist",
     {"skillStart0", "SkillStart(0)", "Fist fighting start", 0,
      [](CalculationRequest& r) -> auto& { return r.skillStart[0]; }},
     {"skillEnd0", "SkillEnd(0)", "Fist fighting end", 0,
      [](CalculationRequest& r) -> auto& { return r.skillEnd[0]; }}},
    {"sword",
     {"skillStart1", "SkillStart(1)", "Sword, club and axe fighting start", 0,
      [](CalculationRequest& r) -> auto& { return r.skillStart[1]; }},
     {"skillEnd1", "SkillEnd(1)", "Sword, club and axe fighting end", 0,
      [](CalculationRequest& r) -> auto& { return r.skillEnd[1]; }}},
    {"shielding",
     {"skillStart2", "SkillStart(2)", "Shielding start", 0,
      [](CalculationRequest& r) -> auto& { return r.skillStart[2]; }},
     {"skillEnd2", "SkillEnd(2)", "Shielding end", 0,
      [](CalculationRequest& r) -> auto& { return r.skillEnd[2]; }}},
}};
inline constexpr RequestRange kDistanceRange = {"distance",
    {"distStart", "DistStart", "Distance fighting start", 0,
     [](CalculationRequest& r) -> auto& { return r.distStart; }},
    {"distEnd", "DistEnd", "Distance fighting end", 0,
     [](CalculationRequest& r) -> auto& { return r.distEnd; }}};
inline constexpr RequestRange kLevelRange = {"level",
    {"expStart", "ExpStart", "Experience start level", 0,
     [](CalculationRequest& r) -> auto& { return r.expStart; }},
    {"expEnd", "ExpEnd", "Experience end level", 0,
     [](CalculationRequest& r) -> auto& { return r.expEnd; }}};
// clang-format on

// Every range, in the order of the command line's help and of a written
// request.
inline constexpr std::array<RequestRange, 6> kRanges = {
    kMagicRange, kSkillRanges[0], kSkillRanges[1], kSkillRanges[2], kDistanceRange, kLevelRange};

// The object name of a window control in the form and the page:
// "SkillStart(1)" is SkillStart_1.
inline std::string ControlObjectName(std::string_view control) {
    std::string name;
    for (const char c : control) {
        if (c != ')') {
            name += c == '(' ? '_' : c;
        }
    }
    return name;
}

} // namespace tallyvane
