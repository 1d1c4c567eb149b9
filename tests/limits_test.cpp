/*
 * Tests which requests CheckLimits refuses and with which message, and what ProfileFor and
 * BaseTries give. CheckLimits answers with a variant: a MessageSpec when an end value is too high,
 * otherwise the VocationProfile. A tested field or vocation it cannot use makes it throw
 * CalculationError. The cases start from the initial Knight request and change a few fields by
 * control name, so a warning can be traced to those changes.
 */
#include "calculator/calculationerror.h"
#include "calculator/limits.h"
#include "calculator/profiles.h"
#include "fields.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

const MessageSpec kEndSkill{"Warning: End-skill too high", MessageStyle::Warning,
                            "Tallyvane 1.0 - Error"};
// No title of its own, which has to compare equal as std::nullopt and not as an empty string.
const MessageSpec kKnightMagic{"Warning: Magic level end-skill too high.", MessageStyle::Plain,
                               std::nullopt};
const MessageSpec kKnightDistance{"Warning: Distance fighting end-skill too high.",
                                  MessageStyle::Plain, std::nullopt};
// Differs from kKnightMagic in the missing full stop, the style and the title, so a mix-up of the
// two fails the comparison.
const MessageSpec kPaladinMagic{"Warning: Magic level end-skill too high", MessageStyle::Warning,
                                "Tallyvane 1.0 - Error"};

// The field is a control name that Input in fields.h accepts, and an empty warning means the
// request must pass.
struct LimitCase {
    std::string vocation;
    std::string field;
    std::string end;
    std::optional<MessageSpec> warning;
};

TEST(CheckLimits, RefusesEndsAboveTheVocationsLimits) {
    // Most limits are tested from both sides, as with 12 and 13 for a Knight's magic. 12.5 must be
    // refused too, so the end is not cut or rounded to 12 before the comparison. A Knight's
    // distance has two limits: 60 gets its own warning, but 151 gets the general one.
    const std::vector<LimitCase> cases = {
        {"Knight", "MagEnd", "12", std::nullopt},
        {"Knight", "MagEnd", "13", kKnightMagic},
        {"Knight", "MagEnd", "12.5", kKnightMagic},
        {"Knight", "DistEnd", "59", std::nullopt},
        {"Knight", "DistEnd", "60", kKnightDistance},
        {"Knight", "DistEnd", "151", kEndSkill},
        {"Knight", "SkillEnd(2)", "150", std::nullopt},
        {"Knight", "SkillEnd(2)", "151", kEndSkill},
        {"Paladin", "SkillEnd(0)", "93", std::nullopt},
        {"Paladin", "SkillEnd(0)", "94", kEndSkill},
        {"Paladin", "SkillEnd(1)", "94", kEndSkill},
        {"Paladin", "SkillEnd(2)", "94", std::nullopt},
        {"Paladin", "SkillEnd(2)", "150", std::nullopt},
        {"Paladin", "MagEnd", "38", std::nullopt},
        {"Paladin", "MagEnd", "39", kPaladinMagic},
        {"Paladin", "DistEnd", "150", std::nullopt},
        {"Sorcerer", "SkillEnd(0)", "34", std::nullopt},
        {"Sorcerer", "SkillEnd(0)", "35", kEndSkill},
        {"Sorcerer", "SkillEnd(2)", "35", kEndSkill},
        {"Sorcerer", "DistEnd", "35", kEndSkill},
        {"Sorcerer", "MagEnd", "99", std::nullopt},
        {"Druid", "SkillEnd(1)", "35", kEndSkill},
        {"Druid", "DistEnd", "34", std::nullopt},
        {"Druid", "DistEnd", "151", kEndSkill},
        {"Druid", "MagEnd", "1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto request = InitialRequest({{"cboVocation", c.vocation}, {c.field, c.end}});
        const auto checked = CheckLimits(request);
        // get_if gives null when the variant holds a profile, so null means that the request
        // passed.
        const auto* warning = std::get_if<MessageSpec>(&checked);
        const std::string label = c.vocation + " " + c.field + " " + c.end;
        if (c.warning) {
            // ASSERT leaves the test on null, because the next line dereferences the pointer.
            ASSERT_NE(warning, nullptr) << label;
            EXPECT_EQ(*warning, *c.warning) << label;
        } else {
            EXPECT_EQ(warning, nullptr) << label;
        }
    }
}

TEST(CheckLimits, ReportsOnlyTheFirstWarning) {
    struct Case {
        std::string label;
        FieldTexts inputs;
        MessageSpec warning;
    };
    // Each row breaks two rules at once, and the expected message shows which is tested first: the
    // general limit, then the vocation, then magic ahead of distance or skills.
    const std::vector<Case> cases = {
        {"magic before distance", {{"MagEnd", "13"}, {"DistEnd", "70"}}, kKnightMagic},
        {"general before own", {{"MagEnd", "13"}, {"SkillEnd(1)", "151"}}, kEndSkill},
        // The general limit comes before the vocation is even looked at.
        {"general before vocation", {{"cboVocation", "Bard"}, {"SkillEnd(0)", "151"}}, kEndSkill},
        {"paladin magic before skills",
         {{"cboVocation", "Paladin"}, {"MagEnd", "39"}, {"SkillEnd(0)", "94"}},
         kPaladinMagic},
    };
    for (const auto& c : cases) {
        // std::get throws if the request passed, so a missing warning fails the test as well.
        EXPECT_EQ(std::get<MessageSpec>(CheckLimits(InitialRequest(c.inputs))), c.warning)
            << c.label;
    }
}

// The vocation is matched with its case, so "knight" is refused like an unknown name.
TEST(CheckLimits, FailsOnTestedFieldsThatAreNoNumbers) {
    EXPECT_THROW(CheckLimits(InitialRequest({{"SkillEnd(2)", ""}})), CalculationError);
    EXPECT_THROW(CheckLimits(InitialRequest({{"cboVocation", "knight"}})), CalculationError);
    // A caster's magic end is never tested here.
    const auto sorcerer = InitialRequest({{"cboVocation", "Sorcerer"}, {"MagEnd", "x"}});
    EXPECT_TRUE(std::holds_alternative<VocationProfile>(CheckLimits(sorcerer)));
}

// The second argument is true for promotion "No": a caster then regenerates in 6 seconds and
// otherwise in 4. Knight keeps 12 either way.
TEST(ProfileFor, DependsOnPromotionOnlyForCasters) {
    EXPECT_EQ(ProfileFor("Sorcerer", true).regenerationSeconds, 6);
    EXPECT_EQ(ProfileFor("Sorcerer", false).regenerationSeconds, 4);
    EXPECT_EQ(ProfileFor("Druid", true).regenerationSeconds, 6);
    EXPECT_EQ(ProfileFor("Druid", false).regenerationSeconds, 4);
    EXPECT_EQ(ProfileFor("Knight", true).regenerationSeconds, 12);
    EXPECT_EQ(ProfileFor("Knight", false).regenerationSeconds, 12);
    EXPECT_EQ(ProfileFor("Paladin", true).regenerationSeconds, 6);
    EXPECT_EQ(ProfileFor("Druid", false).MultiplierFor(SkillKind::Distance), 1.8);
    EXPECT_EQ(BaseTries(SkillKind::Shielding), 100);
    EXPECT_EQ(BaseTries(SkillKind::Distance), 30);
}

} // namespace
} // namespace tallyvane
