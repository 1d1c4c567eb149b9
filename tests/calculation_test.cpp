#include "calculator/calculation.h"

#include "calculator/conversions.h"
#include "calculator/profiles.h"
#include "initialrequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

const MessageSpec kGeneralError{"An error occured. This might be caused by invalid form values.",
                                MessageStyle::Warning, "Tallyvane 1.0 - Error"};

CalculationResult InitialResult() {
    CalculationResult result;
    result.magMana = "0 Mana";
    result.magDuration = "00:00";
    result.skillDuration = {"00:00", "00:00", "00:00"};
    result.minDuration = result.maxDuration = "00:00";
    result.experience = "100";
    return result;
}

void ExpectResult(const CalculationResult& actual, const CalculationResult& expected,
                  const std::string& label) {
    EXPECT_EQ(actual.magMana, expected.magMana) << label;
    EXPECT_EQ(actual.magDuration, expected.magDuration) << label;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(actual.skillDuration[row], expected.skillDuration[row]) << label << " row " << row;
    }
    EXPECT_EQ(actual.minDuration, expected.minDuration) << label;
    EXPECT_EQ(actual.maxDuration, expected.maxDuration) << label;
    EXPECT_EQ(actual.experience, expected.experience) << label;
}

struct FigureCase {
    std::string label;
    std::function<void(CalculationRequest&)> change;
    std::function<void(CalculationResult&)> expect;
};

void AllRows(CalculationRequest& r, const char* start, const char* end) {
    r.skillStart = {start, start, start};
    r.skillEnd = {end, end, end};
}

TEST(Calculate, ProducesTheKnownFigures) {
    const std::vector<FigureCase> cases = {
        {"initial", [](auto&) {}, [](auto&) {}},
        {"magic 0-1", [](auto& r) { r.magEnd = "1"; },
         [](auto& e) { e.magMana = "400 Mana"; e.magDuration = "01:20"; }},
        {"magic 0-12", [](auto& r) { r.magEnd = "12"; },
         [](auto& e) { e.magMana = "106288000 Mana"; e.magDuration = "354293:20"; }},
        {"fist 10-11", [](auto& r) { r.skillEnd[0] = "11"; },
         [](auto& e) { e.skillDuration[0] = "00:01"; }},
        {"rows 10-80", [](auto& r) { AllRows(r, "10", "80"); },
         [](auto& e) { e.skillDuration = {"219:05", "219:05", "438:11"}; }},
        {"distance 10-59", [](auto& r) { r.distEnd = "59"; },
         [](auto& e) { e.minDuration = "331455:27"; e.maxDuration = "582558:03"; }},
        {"paladin magic 0-38",
         [](auto& r) { r.vocation = "Paladin"; r.magEnd = "38"; },
         [](auto& e) { e.magMana = "357161120 Mana"; e.magDuration = "595268:32"; }},
        {"sorcerer magic 0-50 promoted",
         [](auto& r) { r.vocation = "Sorcerer"; r.magEnd = "50"; },
         [](auto& e) { e.magMana = "465540 Mana"; e.magDuration = "517:16"; }},
        {"sorcerer magic 0-50 not promoted",
         [](auto& r) { r.vocation = "Sorcerer"; r.promotionNo = true; r.magEnd = "50"; },
         [](auto& e) { e.magMana = "465540 Mana"; e.magDuration = "775:54"; }},
        {"knight ignores promotion",
         [](auto& r) { r.promotionNo = true; r.magEnd = "1"; },
         [](auto& e) { e.magMana = "400 Mana"; e.magDuration = "01:20"; }},
        {"sorcerer skills 10-34",
         [](auto& r) { r.vocation = "Sorcerer"; AllRows(r, "10", "34"); r.distEnd = "34"; },
         [](auto& e) {
             e.skillDuration = {"46467:17", "466033:45", "1870:20"};
             e.minDuration = "153791:08";
             e.maxDuration = "270299:34";
         }},
        {"druid skills 10-34",
         [](auto& r) { r.vocation = "Druid"; AllRows(r, "10", "34"); r.distEnd = "34"; },
         [](auto& e) {
             e.skillDuration = {"46467:17", "46467:17", "1870:20"};
             e.minDuration = "15334:12";
             e.maxDuration = "26951:01";
         }},
        {"experience 1-100", [](auto& r) { r.expEnd = "100"; },
         [](auto& e) { e.experience = "15694800"; }},
        {"experience 8-20", [](auto& r) { r.expStart = "8"; r.expEnd = "20"; },
         [](auto& e) { e.experience = "94600"; }},
        {"experience 1-507", [](auto& r) { r.expEnd = "507"; },
         [](auto& e) { e.experience = "2146502600"; }},
        {"experience 2-1", [](auto& r) { r.expStart = "2"; r.expEnd = "1"; },
         [](auto& e) { e.experience = "-100"; }},
        {"start above end", [](auto& r) { r.magStart = "5"; r.magEnd = "2"; AllRows(r, "30", "20"); },
         [](auto&) {}},
        {"spaces and forms", [](auto& r) { r.magStart = " 0 "; r.magEnd = "1e1"; r.expEnd = "+2.0"; },
         [](auto& e) { e.magMana = "11809600 Mana"; e.magDuration = "39365:20"; }},
    };
    for (const auto& c : cases) {
        auto request = InitialRequest();
        c.change(request);
        auto expected = InitialResult();
        c.expect(expected);
        const auto outcome = Calculate(request);
        ExpectResult(outcome.result, expected, c.label);
        EXPECT_FALSE(outcome.message.has_value()) << c.label;
    }
}

TEST(Calculate, RoundsEachLevelBeforeAddingIt) {
    // Exact ties go to the even neighbour; 50 * 1.1^2 is a hair above 60.5
    // once the power is correctly rounded, so it counts as 61.
    const auto sorcerer = ProfileFor("Sorcerer", false);
    EXPECT_EQ(LevelTries(SkillKind::SwordClubAxe, sorcerer, 8), 12);
    EXPECT_EQ(LevelTries(SkillKind::Shielding, sorcerer, 13), 338);
    EXPECT_EQ(LevelTries(SkillKind::Shielding, ProfileFor("Druid", false), 13), 338);
    EXPECT_EQ(LevelTries(SkillKind::Fist, ProfileFor("Knight", false), 12), 61);
    // 400 * 1.1^2 = 484.00000000000006: 480; 400 * 1.1^3 = 532.4...: 540.
    EXPECT_EQ(LevelMana(sorcerer, 2), 480);
    EXPECT_EQ(LevelMana(sorcerer, 3), 540);
    EXPECT_EQ(LevelMana(ProfileFor("Knight", false), 1), 1200);
}

TEST(Calculate, RefusesLimitsWithTheWarningAlone) {
    auto request = InitialRequest();
    request.magEnd = "13";
    request.expEnd = "x"; // never reached
    const auto outcome = Calculate(request);
    ExpectResult(outcome.result, CalculationResult{}, "warning");
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(*outcome.message,
              (MessageSpec{"Warning: Magic level end-skill too high.", MessageStyle::Plain, {}}));
}

TEST(Calculate, KeepsWhatWasProducedBeforeAFailure) {
    const std::vector<FigureCase> cases = {
        {"row 1 start not a number",
         [](auto& r) { r.magEnd = "5"; r.skillStart[1] = "abc"; },
         [](auto& e) {
             e = {};
             e.magMana = "48400 Mana";
             e.magDuration = "161:20";
             e.skillDuration[0] = "00:00";
         }},
        {"empty experience end", [](auto& r) { r.expEnd = ""; },
         [](auto& e) { e.experience.reset(); }},
        {"experience overflow", [](auto& r) { r.expEnd = "508"; },
         [](auto& e) { e.experience.reset(); }},
        {"experience cube overflow", [](auto& r) { r.expStart = "1e200"; },
         [](auto& e) { e.experience.reset(); }},
        {"empty skill end", [](auto& r) { r.skillEnd[2] = ""; }, [](auto& e) { e = {}; }},
        {"unknown vocation", [](auto& r) { r.vocation = "Monk"; }, [](auto& e) { e = {}; }},
        {"caster magic end not a number",
         [](auto& r) { r.vocation = "Druid"; r.magEnd = "1,5"; }, [](auto& e) { e = {}; }},
        {"caster mana sum overflow",
         [](auto& r) { r.vocation = "Sorcerer"; r.magEnd = "150"; }, [](auto& e) { e = {}; }},
        {"caster regeneration overflow",
         [](auto& r) { r.vocation = "Sorcerer"; r.magEnd = "125"; }, [](auto& e) { e = {}; }},
        {"caster mana level overflow",
         [](auto& r) { r.vocation = "Druid"; r.magStart = "1e300"; r.magEnd = "1e301"; },
         [](auto& e) { e = {}; }},
        {"loop from below -2^53", [](auto& r) { r.skillStart[0] = "-1e16"; },
         [](auto& e) {
             e.skillDuration = {};
             e.minDuration.reset();
             e.maxDuration.reset();
             e.experience.reset();
         }},
    };
    for (const auto& c : cases) {
        auto request = InitialRequest();
        c.change(request);
        auto expected = InitialResult();
        c.expect(expected);
        const auto outcome = Calculate(request);
        ExpectResult(outcome.result, expected, c.label);
        EXPECT_EQ(outcome.message, kGeneralError) << c.label;
    }
}

// The literal loops over every level, one step at a time, to hold the
// calculation's shortcuts against.
CalculationResult PlainLoops(const CalculationRequest& request) {
    const auto profile = ProfileFor(request.vocation, request.promotionNo);
    CalculationResult result;
    std::int64_t mana = 0;
    for (double i = ParseNumber(request.magStart); i <= ParseNumber(request.magEnd) - 1; i += 1) {
        mana += LevelMana(profile, i);
    }
    result.magMana = std::to_string(mana) + " Mana";
    result.magDuration = FormatDuration(RoundToInteger(profile.regenerationSeconds * double(mana)));
    for (int row = 0; row < 3; ++row) {
        const auto kind = static_cast<SkillKind>(row + 1);
        double tries = 0;
        for (double s = ParseNumber(request.skillStart[row]);
             s <= ParseNumber(request.skillEnd[row]) - 1; s += 1) {
            tries += LevelTries(kind, profile, s);
        }
        result.skillDuration[row] = FormatDuration(RoundToInteger(tries * 2));
    }
    std::int32_t distance = 0;
    for (double d = ParseNumber(request.distStart); d <= ParseNumber(request.distEnd) - 1; d += 1) {
        distance += LevelTries(SkillKind::Distance, profile, d);
    }
    result.minDuration = FormatDuration(RoundToInteger(distance * 1.1));
    result.maxDuration = FormatDuration(RoundToInteger(29.0 / 30.0 * 2.0 * distance));
    return result;
}

TEST(Calculate, MatchesThePlainLoopsFromLowAndFractionalStarts) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> low(-300, 40);
    std::uniform_int_distribution<int> fraction(0, 7);
    auto startText = [&] { return std::to_string(low(random) + fraction(random) / 8.0); };
    const char* vocations[] = {"Knight", "Paladin", "Sorcerer", "Druid"};
    const int magicEnds[] = {12, 38, 30, 30};
    const int skillEnds[] = {59, 93, 34, 34};
    for (int i = 0; i < 400; ++i) {
        const int v = i % 4;
        auto request = InitialRequest(vocations[v]);
        request.promotionNo = i % 3 == 0;
        request.magStart = startText();
        request.magEnd = std::to_string(magicEnds[v]);
        for (int row = 0; row < 3; ++row) {
            request.skillStart[row] = startText();
            request.skillEnd[row] = std::to_string(skillEnds[v] - row);
        }
        request.distStart = startText();
        request.distEnd = std::to_string(skillEnds[v] - 5);
        auto expected = PlainLoops(request);
        expected.experience = "100";
        const auto outcome = Calculate(request);
        ExpectResult(outcome.result, expected, request.vocation + " " + request.magStart);
        EXPECT_FALSE(outcome.message.has_value());
    }
}

TEST(Calculate, VeryLowStartsCountOnlyTheLevelsThatCost) {
    auto low = InitialRequest("Sorcerer");
    low.magStart = "-1e12";
    low.magEnd = "30";
    AllRows(low, "-9007199254740991", "34");
    low.distStart = "-4503599627370495.5";
    low.distEnd = "34";
    auto plain = InitialRequest("Sorcerer");
    plain.magStart = "-200";
    plain.magEnd = "30";
    AllRows(plain, "-200", "34");
    plain.distStart = "-199.5";
    plain.distEnd = "34";
    auto expected = PlainLoops(plain);
    expected.experience = "100";
    const auto fast = Calculate(low);
    ExpectResult(fast.result, expected, "very low starts");
    EXPECT_FALSE(fast.message.has_value());
}

} // namespace
} // namespace tallyvane
