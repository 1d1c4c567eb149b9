#pragma once

#include "enumarray.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyvane {

// The request's ranges, in the order of the command line's help and of a
// written request.
enum class Range { Magic, Fist, Sword, Shielding, Distance, Level };
inline constexpr std::size_t kRangeCount = 6;

// The two texts of a range, exactly as typed, and the share of the start
// level already done, in hundredths of a percent (share.h): 3750 for
// 37.5 %, 0 for none.
struct RangeTexts {
    std::string start, end;
    std::int32_t share = 0;
};

// The texts of the calculator window's fields, exactly as typed.
struct CalculationRequest {
    std::string vocation;
    bool promotionNo = false;
    EnumArray<Range, RangeTexts, kRangeCount> ranges;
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
};

// A START:END range of the request: its option on tallyvane-cli's command
// line, which is also its key in a JSON request ("fist"), and its two texts.
struct RequestRange {
    Range range;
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

// Every range, in Range's order.
// clang-format off
inline constexpr EnumArray<Range, RequestRange, kRangeCount> kRanges = {{{
    {Range::Magic, "magic",
     {"magStart", "MagStart", "Magic level start", 2},
     {"magEnd", "MagEnd", "Magic level end", 2}},
    {Range::Fist, "fist",
     {"skillStart0", "SkillStart(0)", "Fist fighting start", 0},
     {"skillEnd0", "SkillEnd(0)", "Fist fighting end", 0}},
    {Range::Sword, "sword",
     {"skillStart1", "SkillStart(1)", "Sword, club and axe fighting start", 0},
     {"skillEnd1", "SkillEnd(1)", "Sword, club and axe fighting end", 0}},
    {Range::Shielding, "shielding",
     {"skillStart2", "SkillStart(2)", "Shielding start", 0},
     {"skillEnd2", "SkillEnd(2)", "Shielding end", 0}},
    {Range::Distance, "distance",
     {"distStart", "DistStart", "Distance fighting start", 0},
     {"distEnd", "DistEnd", "Distance fighting end", 0}},
    {Range::Level, "level",
     {"expStart", "ExpStart", "Experience start level", 0},
     {"expEnd", "ExpEnd", "Experience end level", 0}},
}}};
// clang-format on
static_assert(InEnumOrder(kRanges, &RequestRange::range));

// The three close-combat ranges, in the order of their rows in the window.
inline constexpr std::array<Range, 3> kCloseCombatRanges = {Range::Fist, Range::Sword,
                                                            Range::Shielding};

// The ranges of a skill, whose ends share the skill limits: close combat,
// then distance fighting.
inline constexpr std::array<Range, 4> kSkillRanges = {Range::Fist, Range::Sword, Range::Shielding,
                                                      Range::Distance};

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
