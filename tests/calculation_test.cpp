/*
 * Checks Calculate from form texts to output texts in two ways: against tables of known figures,
 * and against PlainLoops, which adds up the levels one at a time. A table case names only the
 * inputs and outputs that differ from the initial form; InitialRequest and Expected fill in the
 * rest, and ExpectResult compares the outputs by name. Other tests pin the rounding of single
 * levels, the refusal of an end that is too high, and which outputs survive a failure.
 */
#include "calculator/calculation.h"
#include "calculator/conversions.h"
#include "calculator/profiles.h"
#include "fields.h"
#include "referencesteps.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

// Compared as a whole, so a change to the text, the style or the title fails each case that
// expects it.
const MessageSpec kGeneralError{"An error occured. This might be caused by invalid form values.",
                                MessageStyle::Warning, "Tallyvane 1.0 - Error"};

// Compares optional texts, so an output that was not produced differs from an empty one. EXPECT
// lets the loop go on: one run shows every wrong output of a case, each with its name.
void ExpectResult(CalculationResult actual, CalculationResult expected, const std::string& label) {
    for (const auto& name : kOutputNames) {
        EXPECT_EQ(OutputText(actual, name), OutputText(expected, name)) << label << ": " << name;
    }
}

// The texts are keyed by control or output name. An output listed in neither outputs nor absent
// must keep its initial text, so a case with both empty expects the initial result.
struct FigureCase {
    std::string label;
    FieldTexts inputs;
    FieldTexts outputs;                // differing from the initial ones
    std::vector<std::string> absent{}; // not produced
};

// Gives the three close combat rows the same start and end. The entries passed in more stay ahead
// of the rows' own.
FieldTexts AllRows(const std::string& start, const std::string& end, FieldTexts more = {}) {
    for (const char* row : {"(0)", "(1)", "(2)"}) {
        more.emplace_back(std::string("SkillStart") + row, start);
        more.emplace_back(std::string("SkillEnd") + row, end);
    }
    return more;
}

CalculationResult Expected(const FigureCase& c) {
    auto expected = InitialResult();
    for (const auto& [name, text] : c.outputs) {
        OutputText(expected, name) = text;
    }
    // Runs after the texts are filled in, so a name in both lists ends up absent.
    for (const auto& name : c.absent) {
        OutputText(expected, name).reset();
    }
    return expected;
}

// Durations read hours:minutes, with left-over seconds dropped. Magic 0-1 costs a knight 400 mana
// at 12 seconds each, 4800 seconds or 01:20; one fist level from 10 takes 50 tries of 2 seconds,
// 100 seconds or 00:01. The end level itself is not paid for, so 0-12 adds levels 0 to 11.
// Experience 1-507 comes to 2146502600, just under the 32-bit limit of 2147483647; an end of 508
// is among the failures further down.
TEST(Calculate, ProducesTheKnownFigures) {
    const std::vector<FigureCase> cases = {
        {"initial", {}, {}},
        {"magic 0-1", {{"MagEnd", "1"}}, {{"MagMana", "400 Mana"}, {"MagDuration", "01:20"}}},
        {"magic 0-12",
         {{"MagEnd", "12"}},
         {{"MagMana", "106288000 Mana"}, {"MagDuration", "354293:20"}}},
        {"fist 10-11", {{"SkillEnd(0)", "11"}}, {{"SkillDuration(0)", "00:01"}}},
        {"rows 10-80",
         AllRows("10", "80"),
         {{"SkillDuration(0)", "219:05"},
          {"SkillDuration(1)", "219:05"},
          {"SkillDuration(2)", "438:11"}}},
        {"distance 10-59",
         {{"DistEnd", "59"}},
         {{"MinDuration", "331455:27"}, {"MaxDuration", "582558:03"}}},
        {"paladin magic 0-38",
         {{"cboVocation", "Paladin"}, {"MagEnd", "38"}},
         {{"MagMana", "357161120 Mana"}, {"MagDuration", "595268:32"}}},
        {"sorcerer magic 0-50 promoted",
         {{"cboVocation", "Sorcerer"}, {"MagEnd", "50"}},
         {{"MagMana", "465540 Mana"}, {"MagDuration", "517:16"}}},
        {"sorcerer magic 0-50 not promoted",
         {{"cboVocation", "Sorcerer"}, {"optPromoNo", "1"}, {"MagEnd", "50"}},
         {{"MagMana", "465540 Mana"}, {"MagDuration", "775:54"}}},
        {"knight ignores promotion",
         {{"optPromoNo", "1"}, {"MagEnd", "1"}},
         {{"MagMana", "400 Mana"}, {"MagDuration", "01:20"}}},
        {"sorcerer skills 10-34",
         AllRows("10", "34", {{"cboVocation", "Sorcerer"}, {"DistEnd", "34"}}),
         {{"SkillDuration(0)", "46467:17"},
          {"SkillDuration(1)", "466033:45"},
          {"SkillDuration(2)", "1870:20"},
          {"MinDuration", "153791:08"},
          {"MaxDuration", "270299:34"}}},
        {"druid skills 10-34",
         AllRows("10", "34", {{"cboVocation", "Druid"}, {"DistEnd", "34"}}),
         {{"SkillDuration(0)", "46467:17"},
          {"SkillDuration(1)", "46467:17"},
          {"SkillDuration(2)", "1870:20"},
          {"MinDuration", "15334:12"},
          {"MaxDuration", "26951:01"}}},
        {"experience 1-100", {{"ExpEnd", "100"}}, {{"Experience", "15694800"}}},
        {"experience 8-20", {{"ExpStart", "8"}, {"ExpEnd", "20"}}, {{"Experience", "94600"}}},
        {"experience 1-507", {{"ExpEnd", "507"}}, {{"Experience", "2146502600"}}},
        {"experience 2-1", {{"ExpStart", "2"}, {"ExpEnd", "1"}}, {{"Experience", "-100"}}},
        {"starts above ends", AllRows("30", "20", {{"MagStart", "5"}, {"MagEnd", "2"}}), {}},
        {"other number forms",
         {{"MagStart", " 0 "}, {"MagEnd", "1e1"}, {"ExpEnd", "+2.0"}},
         {{"MagMana", "11809600 Mana"}, {"MagDuration", "39365:20"}}},
    };
    // Magic and skill starts above their ends must pass without a message too: such a range adds
    // no level.
    for (const auto& c : cases) {
        const auto outcome = Calculate(InitialRequest(c.inputs));
        ExpectResult(outcome.result, Expected(c), c.label);
        EXPECT_FALSE(outcome.message.has_value()) << c.label;
    }
}

// Figures that once came out wrong on some build: a magic start between
// -0.5 and 0, whose first level's fraction 1 + start loses bits; a 32-bit
// build with x87 arithmetic, which keeps 80-bit intermediates; and a build
// that fuses the experience formula's products into multiply-adds. The
// same suite runs in such builds (make test), and each must give these.
TEST(Calculate, GivesTheSameFiguresOnEveryBuild) {
    // End 1 leaves just the level at the start itself, as start + 1 is already above 0; end 12
    // takes twelve levels. The starts sit next to a rounding step: for a knight from
    // -0.2334822372088192, 400 * 3^start is about 309.5, halfway between whole numbers, so an
    // error in the last bits can tip the figure.
    struct MagicCase {
        std::string vocation;
        std::string start;
        std::string toOne;    // MagMana, MagDuration with MagEnd "1"
        std::string toTwelve; // and with MagEnd "12"
    };
    const std::vector<MagicCase> magic = {
        {"Knight", "-0.359449972326159", "280 Mana 00:56", "71611540 Mana 238705:08"},
        {"Knight", "-0.2334822372088192", "320 Mana 01:04", "82240300 Mana 274134:20"},
        {"Knight", "-0.23348223720881917", "320 Mana 01:04", "82240300 Mana 274134:20"},
        {"Knight", "-0.1764846389989669", "340 Mana 01:08", "87554740 Mana 291849:08"},
        {"Knight", "-0.17648463899896688", "340 Mana 01:08", "87554740 Mana 291849:08"},
        {"Knight", "-0.12284678300634659", "340 Mana 01:08", "92869100 Mana 309563:40"},
        {"Paladin", "-0.23572169732688514", "380 Mana 00:38", "51460 Mana 85:46"},
        {"Paladin", "-0.07905758306925358", "400 Mana 00:40", "54220 Mana 90:22"},
        {"Paladin", "-0.07905758306925356", "400 Mana 00:40", "54220 Mana 90:22"},
        {"Paladin", "-0.07905758306925355", "400 Mana 00:40", "54220 Mana 90:22"},
    };
    for (const auto& c : magic) {
        for (const auto& [end, expected] : {std::pair{"1", c.toOne}, std::pair{"12", c.toTwelve}}) {
            const auto outcome = Calculate(InitialRequest(
                {{"cboVocation", c.vocation}, {"MagStart", c.start}, {"MagEnd", end}}));
            // A missing output becomes an empty string here, so it fails the comparison instead of
            // throwing.
            EXPECT_EQ(outcome.result.texts[Output::MagMana].value_or("") + " " +
                          outcome.result.texts[Output::MagDuration].value_or(""),
                      expected)
                << c.vocation << " magic from " << c.start << " to " << end;
        }
    }
    // The first two take a single level each. 400 * 3^0.5 is about 692.8 and counts as 700 mana,
    // which at 12 seconds each is 8400 seconds, 02:20. 50 * 2^0.5 is about 70.7 and counts as 71
    // tries, 142 seconds, 00:02.
    const std::vector<FigureCase> cases = {
        {"x87: knight magic 0.5-2",
         {{"MagStart", "0.5"}, {"MagEnd", "2"}},
         {{"MagMana", "700 Mana"}, {"MagDuration", "02:20"}}},
        {"x87: sorcerer sword 10.5-12",
         {{"cboVocation", "Sorcerer"}, {"SkillStart(1)", "10.5"}, {"SkillEnd(1)", "12"}},
         {{"SkillDuration(1)", "00:02"}}},
        {"x87: experience 1-432.14417193579936",
         {{"ExpEnd", "432.14417193579936"}},
         {{"Experience", "1326485928"}}},
        {"contraction: experience 1-384.04907012121475",
         {{"ExpEnd", "384.04907012121475"}},
         {{"Experience", "929439475"}}},
        {"contraction: experience 1-(-471.99179223302724)",
         {{"ExpEnd", "-471.99179223302724"}},
         {{"Experience", "-1774887597"}}},
    };
    for (const auto& c : cases) {
        const auto outcome = Calculate(InitialRequest(c.inputs));
        ExpectResult(outcome.result, Expected(c), c.label);
        EXPECT_FALSE(outcome.message.has_value()) << c.label;
    }
}

TEST(Calculate, RoundsEachLevelBeforeAddingIt) {
    // Exact ties go to the even neighbour; 50 * 1.1^2 is a hair above 60.5
    // once the power is correctly rounded, so it counts as 61.
    const auto sorcerer = ProfileFor("Sorcerer", false);
    // 50 * 2^-2 is 12.5 and goes down to 12, while 100 * 1.5^3 in the next two is 337.5 and goes
    // up to 338.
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
    // The experience end is never reached.
    const auto outcome = Calculate(InitialRequest({{"MagEnd", "13"}, {"ExpEnd", "x"}}));
    // An empty result means that every output is absent. Magic end 12 passes in the figures above
    // and 13 is refused; had the experience end "x" been read first, the message would be
    // kGeneralError.
    ExpectResult(outcome.result, CalculationResult{}, "warning");
    ASSERT_TRUE(outcome.message.has_value());
    EXPECT_EQ(*outcome.message,
              (MessageSpec{"Warning: Magic level end-skill too high.", MessageStyle::Plain, {}}));
}

TEST(Calculate, KeepsWhatWasProducedBeforeAFailure) {
    // Both lists follow the order in which outputs are produced: magic, the three rows, distance,
    // experience. A failure loses its own output and those after it, while the earlier ones stay.
    const std::vector<std::string> fromRow1 = {"SkillDuration(1)", "SkillDuration(2)",
                                               "MinDuration", "MaxDuration", "Experience"};
    const std::vector<std::string> fromRow0 = {"SkillDuration(0)", "SkillDuration(1)",
                                               "SkillDuration(2)", "MinDuration",
                                               "MaxDuration",      "Experience"};
    // An empty skill end in the last row loses everything, even magic, while a bad start in row 1
    // loses only what follows from there. A sorcerer's mana up to 125 is about 597 million, which
    // fits 32 bits, but at 4 seconds each the duration does not; up to 150 the mana alone is about
    // 6.5 billion. The cube of 1e200 is beyond a double's range.
    const std::vector<FigureCase> cases = {
        {"row 1 start not a number",
         {{"MagEnd", "5"}, {"SkillStart(1)", "abc"}},
         {{"MagMana", "48400 Mana"}, {"MagDuration", "161:20"}},
         fromRow1},
        {"empty experience end", {{"ExpEnd", ""}}, {}, {"Experience"}},
        {"experience overflow", {{"ExpEnd", "508"}}, {}, {"Experience"}},
        {"experience cube overflow", {{"ExpStart", "1e200"}}, {}, {"Experience"}},
        {"loop from -2^53", {{"SkillStart(0)", "-9007199254740992"}}, {}, fromRow0},
        {"empty skill end", {{"SkillEnd(2)", ""}}, {}, kOutputNames},
        {"unknown vocation", {{"cboVocation", "Monk"}}, {}, kOutputNames},
        {"caster magic end not a number",
         {{"cboVocation", "Druid"}, {"MagEnd", "1,5"}},
         {},
         kOutputNames},
        {"caster mana sum overflow",
         {{"cboVocation", "Sorcerer"}, {"MagEnd", "150"}},
         {},
         kOutputNames},
        {"caster regeneration overflow",
         {{"cboVocation", "Sorcerer"}, {"MagEnd", "125"}},
         {},
         kOutputNames},
        {"caster mana level overflow",
         {{"cboVocation", "Druid"}, {"MagStart", "1e300"}, {"MagEnd", "1e301"}},
         {},
         kOutputNames},
    };
    for (const auto& c : cases) {
        const auto outcome = Calculate(InitialRequest(c.inputs));
        ExpectResult(outcome.result, Expected(c), c.label);
        EXPECT_EQ(outcome.message, kGeneralError) << c.label;
    }
}

// The literal loops over every level, one step at a time, to hold the
// calculation's shortcuts against.
CalculationResult PlainLoops(const CalculationRequest& request) {
    // Each loop stops at end - 1, since the cost of a level is that of leaving it: 10 to 11 counts
    // level 10 alone. It checks no limits and leaves Experience absent, so callers pass valid
    // ranges with starts near enough to step through, and set Experience themselves.
    const auto profile = ProfileFor(request.vocation, request.promotionNo);
    CalculationResult result;
    std::int64_t mana = 0;
    const RangeTexts& magic = request.ranges[Range::Magic];
    for (double i = ParseNumber(magic.start); i <= ParseNumber(magic.end) - 1; i += 1) {
        mana += LevelMana(profile, i);
    }
    result.texts[Output::MagMana] = std::to_string(mana) + " Mana";
    result.texts[Output::MagDuration] =
        FormatDuration(RoundToInteger(profile.regenerationSeconds * double(mana)));
    for (std::size_t row = 0; row < 3; ++row) {
        // Rows 0 to 2 stand for the SkillKind values 1 to 3, so this depends on the order of that
        // enum.
        const auto kind = static_cast<SkillKind>(row + 1);
        const RangeTexts& skill = request.ranges[kCloseCombatRanges[row]];
        double tries = 0;
        for (double s = ParseNumber(skill.start); s <= ParseNumber(skill.end) - 1; s += 1) {
            tries += LevelTries(kind, profile, s);
        }
        // Two seconds a try; the sum is made of levels that are already rounded.
        result.texts[kCloseCombatDurations[row]] = FormatDuration(RoundToInteger(tries * 2));
    }
    std::int32_t distance = 0;
    const RangeTexts& distanceTexts = request.ranges[Range::Distance];
    for (double d = ParseNumber(distanceTexts.start); d <= ParseNumber(distanceTexts.end) - 1;
         d += 1) {
        distance += LevelTries(SkillKind::Distance, profile, d);
    }
    result.texts[Output::MinDuration] = FormatDuration(RoundToInteger(distance * 1.1));
    // The fractions are floating point on purpose: 29 / 30 in integers would be 0. This makes
    // about 1.93 seconds a try, against 1.1 for the shortest time.
    result.texts[Output::MaxDuration] =
        FormatDuration(RoundToInteger(29.0 / 30.0 * 2.0 * distance));
    return result;
}

// The seed is fixed, so a failure comes back on the next run. The standard leaves the
// distributions' algorithm to the library, so another standard library may draw other starts.
TEST(Calculate, MatchesThePlainLoopsFromLowAndFractionalStarts) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> low(-300, 40);
    std::uniform_int_distribution<int> fraction(0, 7);
    // Eighths are exact in binary and need at most three decimals, so the six that to_string
    // writes lose nothing: -3 and 4 give "-2.500000". Starts reach 40.875, above some of the ends,
    // which covers empty ranges as well.
    auto startText = [&] {
        return std::to_string(low(random) + fraction(random) / 8.0);
    };
    const char* vocations[] = {"Knight", "Paladin", "Sorcerer", "Druid"};
    const int magicEnds[] = {12, 38, 30, 30};
    const int skillEnds[] = {59, 93, 34, 34};
    for (int i = 0; i < 400; ++i) {
        // Vocation repeats every 4 rounds and promotion every 3, so 12 rounds meet every pairing
        // of the two.
        const int v = i % 4;
        auto request = InitialRequest({{"cboVocation", vocations[v]}});
        request.promotionNo = i % 3 == 0;
        request.ranges[Range::Magic] = {startText(), std::to_string(magicEnds[v])};
        for (std::size_t row = 0; row < 3; ++row) {
            request.ranges[kCloseCombatRanges[row]] = {
                startText(), std::to_string(skillEnds[v] - static_cast<int>(row))};
        }
        request.ranges[Range::Distance] = {startText(), std::to_string(skillEnds[v] - 5)};
        auto expected = PlainLoops(request);
        // The experience range stays at its initial levels, whose figure is 100.
        expected.texts[Output::Experience] = "100";
        const auto outcome = Calculate(request);
        ExpectResult(outcome.result, expected,
                     request.vocation + " " + request.ranges[Range::Magic].start);
        EXPECT_FALSE(outcome.message.has_value());
    }
}

// Stepping through some 9 * 10^15 levels would not end in any useful time, so this passes only if
// levels that round to zero are skipped. The start -9007199254740991 is one above the -2^53 that
// the failure cases expect to be refused.
TEST(Calculate, VeryLowStartsCountOnlyTheLevelsThatCost) {
    const auto low = InitialRequest(AllRows("-9007199254740991", "34",
                                            {{"cboVocation", "Sorcerer"},
                                             {"MagStart", "-1e12"},
                                             {"MagEnd", "30"},
                                             {"DistStart", "-4503599627370495.5"},
                                             {"DistEnd", "34"}}));
    // Starts with the same fractions as above, so both requests meet the same levels near the end.
    // The levels left out below -200 cost nothing: 400 * 1.1^-200 is about 0.000002 mana and
    // rounds to 0.
    const auto plain = InitialRequest(AllRows("-200", "34",
                                              {{"cboVocation", "Sorcerer"},
                                               {"MagStart", "-200"},
                                               {"MagEnd", "30"},
                                               {"DistStart", "-199.5"},
                                               {"DistEnd", "34"}}));
    auto expected = PlainLoops(plain);
    expected.texts[Output::Experience] = "100";
    const auto fast = Calculate(low);
    ExpectResult(fast.result, expected, "very low starts");
    EXPECT_FALSE(fast.message.has_value());
}

} // namespace
} // namespace tallyvane
