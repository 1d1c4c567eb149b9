/*
 * Tests the limits on a request's end levels and the figures a vocation brings. CheckLimits
 * returns a variant: a MessageSpec when an end level is too high, otherwise the VocationProfile.
 * An unknown vocation, or text that is no number in a field it tests, throws CalculationError. The
 * limit tests start from InitialRequest and change the fields they are about, so a result can be
 * put down to those fields.
 */
#include "calculator/profiles.h"

#include "calculator/calculationerror.h"
#include "initialrequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvane {
namespace {

const MessageSpec kEndSkill{"Warning: End-skill too high", MessageStyle::Warning,
                            "Tallyvane 1.0 - Error"};
const MessageSpec kKnightMagic{"Warning: Magic level end-skill too high.", MessageStyle::Plain,
                               std::nullopt};
const MessageSpec kKnightDistance{"Warning: Distance fighting end-skill too high.",
                                  MessageStyle::Plain, std::nullopt};
const MessageSpec kPaladinMagic{"Warning: Magic level end-skill too high", MessageStyle::Warning,
                                "Tallyvane 1.0 - Error"};

struct LimitCase {
    std::string vocation;
    std::string field; // "skill0".."skill2", "dist", "mag"
    std::string end;
    std::optional<MessageSpec> warning;
};

// Field names other than "dist" and "mag" must end in a digit from 0 to 2, since the last
// character becomes the index: "skill2" gives '2' - '0' = 2.
void SetField(CalculationRequest& request, const std::string& field, const std::string& value) {
    if (field == "dist") {
        request.distEnd = value;
    } else if (field == "mag") {
        request.magEnd = value;
    } else {
        request.skillEnd[field.back() - '0'] = value;
    }
}

TEST(CheckLimits, RefusesEndsAboveTheVocationsLimits) {
    // Pairs of rows pin a limit from both sides: a Knight's magic passes at 12 and is refused at
    // 13, and 12.5 shows that a fraction is not cut off first. A Knight's distance of 151 breaks
    // two limits, 59 and 150, and gets the general message.
    const std::vector<LimitCase> cases = {
        {"Knight", "mag", "12", std::nullopt},
        {"Knight", "mag", "13", kKnightMagic},
        {"Knight", "mag", "12.5", kKnightMagic},
        {"Knight", "dist", "59", std::nullopt},
        {"Knight", "dist", "60", kKnightDistance},
        {"Knight", "dist", "151", kEndSkill},
        {"Knight", "skill2", "150", std::nullopt},
        {"Knight", "skill2", "151", kEndSkill},
        {"Paladin", "skill0", "93", std::nullopt},
        {"Paladin", "skill0", "94", kEndSkill},
        {"Paladin", "skill1", "94", kEndSkill},
        {"Paladin", "skill2", "94", std::nullopt},
        {"Paladin", "skill2", "150", std::nullopt},
        {"Paladin", "mag", "38", std::nullopt},
        {"Paladin", "mag", "39", kPaladinMagic},
        {"Paladin", "dist", "150", std::nullopt},
        {"Sorcerer", "skill0", "34", std::nullopt},
        {"Sorcerer", "skill0", "35", kEndSkill},
        {"Sorcerer", "skill2", "35", kEndSkill},
        {"Sorcerer", "dist", "35", kEndSkill},
        {"Sorcerer", "mag", "99", std::nullopt},
        {"Druid", "skill1", "35", kEndSkill},
        {"Druid", "dist", "34", std::nullopt},
        {"Druid", "dist", "151", kEndSkill},
        {"Druid", "mag", "1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        auto request = InitialRequest(c.vocation);
        SetField(request, c.field, c.end);
        const auto checked = CheckLimits(request);
        // get_if gives null when the variant holds a profile, so a null pointer here means the
        // request passed.
        const auto* warning = std::get_if<MessageSpec>(&checked);
        const std::string label = c.vocation + " " + c.field + " " + c.end;
        if (c.warning) {
            // ASSERT, not EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(warning, nullptr) << label;
            EXPECT_EQ(*warning, *c.warning) << label;
        } else {
            EXPECT_EQ(warning, nullptr) << label;
        }
    }
}

TEST(CheckLimits, ReportsOnlyTheFirstWarning) {
    auto knight = InitialRequest("Knight");
    knight.magEnd = "13";
    knight.distEnd = "70";
    // Magic 13 and distance 70 both break a Knight's limits; the magic warning wins.
    EXPECT_EQ(std::get<MessageSpec>(CheckLimits(knight)), kKnightMagic);

    // The general limit comes before the vocation's own and before the
    // vocation is even looked at.
    knight.skillEnd[1] = "151";
    EXPECT_EQ(std::get<MessageSpec>(CheckLimits(knight)), kEndSkill);
    auto unknown = InitialRequest("Bard");
    unknown.skillEnd[0] = "151";
    EXPECT_EQ(std::get<MessageSpec>(CheckLimits(unknown)), kEndSkill);

    auto paladin = InitialRequest("Paladin");
    paladin.magEnd = "39";
    paladin.skillEnd[0] = "94";
    // For a Paladin the magic limit (38) is reported ahead of the skill limit (93). The 94 shares
    // its message with the general limit of 150 but does not break that one, which would have come
    // first.
    EXPECT_EQ(std::get<MessageSpec>(CheckLimits(paladin)), kPaladinMagic);
}

TEST(CheckLimits, FailsOnTestedFieldsThatAreNoNumbers) {
    auto request = InitialRequest("Knight");
    request.skillEnd[2] = "";
    EXPECT_THROW(CheckLimits(request), CalculationError);
    // Vocation names are matched by case, so "knight" is unknown and throws.
    EXPECT_THROW(CheckLimits(InitialRequest("knight")), CalculationError);
    // A caster's magic end is never tested here.
    auto sorcerer = InitialRequest("Sorcerer");
    sorcerer.magEnd = "x";
    EXPECT_TRUE(std::holds_alternative<VocationProfile>(CheckLimits(sorcerer)));
}

// The flag changes the seconds for the two casters, 6 with true and 4 with false, while a Knight
// keeps 12 either way.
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
