// tallyvane-cli's plan and shares: what a script reads, by value.
#include "calculator/calculation.h"
#include "calculator/json/requestjson.h"
#include "calculator/json/requestoptions.h"
#include "calculator/leveltext.h"
#include "calculator/profiles.h"
#include "clirun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane {
namespace {

// The second line of each refusal in text form; with --json it is not expected.
const std::string kTryHelp = "tallyvane-cli: try 'tallyvane-cli --help' for more information\n";

// The tables follow the ranges' own order, not the arguments': --fist comes first here, yet magic
// is printed first. Sword and shielding keep their 00:00 figures but get no table, as they have no
// levels to list.
TEST(Levels, PrintsATablePerRangeAfterTheFigures) {
    const auto run = RunCli({"--fist", "10:13:50", "--distance", "10:12", "--level", "1:4",
                             "--magic", "2:4:37.5", "--levels"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The text is compared byte for byte, column widths included. Shares shorten the first row
    // alone: 2250 is the 62.5 % of 3600 left after 37.5 % done, and fist level 10 shows 25 of its
    // 50 tries. Times are hours and minutes with the seconds dropped: 141 tries at 2 seconds are
    // 282 seconds, shown as 00:04.
    EXPECT_EQ(run.out, "Magic level mana: 13050 Mana\n"
                       "Magic level duration: 43:30\n"
                       "Fist fighting duration: 00:04\n"
                       "Sword/club/axe fighting duration: 00:00\n"
                       "Shielding duration: 00:00\n"
                       "Distance fighting minimum: 00:01\n"
                       "Distance fighting maximum: 00:02\n"
                       "Experience: 400\n"
                       "\n"
                       "Magic level\n"
                       "Level   Mana  Total   Time\n"
                       "    2   2250   2250  07:30\n"
                       "    3  10800  13050  43:30\n"
                       "\n"
                       "Fist fighting\n"
                       "Level  Tries  Total   Time\n"
                       "   10     25     25  00:00\n"
                       "   11     55     80  00:02\n"
                       "   12     61    141  00:04\n"
                       "\n"
                       "Distance fighting\n"
                       "Level  Tries  Total  Minimum  Maximum\n"
                       "   10     30     30    00:00    00:00\n"
                       "   11     42     72    00:01    00:02\n"
                       "\n"
                       "Experience\n"
                       "Level  Experience  Total\n"
                       "    1         100    100\n"
                       "    2         100    200\n"
                       "    3         200    400\n");
}

TEST(Levels, AnswersTheRowsAsJsonNumbers) {
    // The share of 99.99 % leaves a sliver of level 11 that still costs one whole try. The range
    // 1.5:3 gives a single row numbered 1.5, so a fractional start is reported as it stands.
    const auto run = RunCli({"--json", "--levels", "--vocation", "paladin", "--distance",
                             "11:13:99.99", "--level", "1.5:3", "--fist", "10:11"});
    EXPECT_EQ(run.status, 0);
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["levels"], nlohmann::json::parse(R"([
        {"range":"fist","level":10,"amount":50,"total":50,"seconds":100},
        {"range":"distance","level":11,"amount":1,"total":1,"minSeconds":1,"maxSeconds":2},
        {"range":"distance","level":12,"amount":36,"total":37,"minSeconds":41,"maxSeconds":72},
        {"range":"level","level":1.5,"amount":88,"total":88}])"));
    // The figure equals minSeconds of the last distance row, because rows carry running totals and
    // not the time of their level alone.
    EXPECT_EQ(answer["values"]["minDuration"], 41);
    // Without --levels the answer is as it always was.
    EXPECT_FALSE(nlohmann::json::parse(RunCli({"--json"}).out).contains("levels"));
}

// The figures are 32-bit, the plan's totals are not. The row of level 506 has 2146502600, just
// 981047 below the 32-bit maximum of 2147483647, and the next level costs over twelve million, so
// the experience figure fails from there while the plan runs on to 599.
TEST(Levels, GoesOnExactlyWhereTheFiguresEndInTheGeneralError) {
    const auto run = RunCli({"--json", "--levels", "--level", "1:600"});
    EXPECT_EQ(run.status, 2);
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer["message"]["code"], "out-of-range");
    const auto& levels = answer["levels"];
    // Levels 1 to 599 make 599 rows, with level n at index n - 1. This is an ASSERT because the
    // const operator[] used below has no defined result past the end.
    ASSERT_EQ(levels.size(), 599u);
    EXPECT_EQ(levels[505],
              nlohmann::json::parse(
                  R"({"range":"level","level":506,"amount":12726100,"total":2146502600})"));
    EXPECT_EQ(levels[598],
              nlohmann::json::parse(
                  R"({"range":"level","level":599,"amount":17850400,"total":3564169800})"));
}

// One range over its limit empties the whole plan: the fist range is within its own and still gets
// no table.
TEST(Levels, ListsNothingUnderALimitWarning) {
    const auto run = RunCli({"--levels", "--magic", "0:13", "--fist", "10:20"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tallyvane-cli: Warning: Magic level end-skill too high.\n");
    const auto json = nlohmann::json::parse(RunCli({"--json", "--levels", "--magic", "0:13"}).out);
    EXPECT_EQ(json["status"], "warning");
    // The array is present but empty, which tells a plan that was asked for and withheld from one
    // that was not asked for.
    EXPECT_EQ(json["levels"], nlohmann::json::array());
}

// Each refusal as the terminal shows it, and as JSON codes it.
TEST(Levels, RefusesSharesAndPlansItCannotTake) {
    // The text is the message without the program's prefix. An empty field stands for a refusal
    // that belongs to no single range, where the JSON answer has no "field" to read.
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        std::string code;
        std::string field;
    };
    // The percent cases probe both bounds, a third decimal, exponent form and the empty text after
    // a trailing colon. A share needs a whole START, so 10.5 is refused along with it. The plan
    // cases probe the length: -9989 to 12 is 10001 levels, one more than a plan lists.
    const std::vector<Case> cases = {
        {{"--fist", "10:80:100"},
         "--fist takes a PERCENT done from 0 to below 100 with at most 2 decimals, not \"100\"",
         "invalid-percent",
         "fist"},
        {{"--fist", "10:80:99.999"},
         "--fist takes a PERCENT done from 0 to below 100 with at most 2 decimals, not "
         "\"99.999\"",
         "invalid-percent",
         "fist"},
        {{"--magic", "0:5:-1"},
         "--magic takes a PERCENT done from 0 to below 100 with at most 2 decimals, not \"-1\"",
         "invalid-percent",
         "magic"},
        {{"--sword", "10:20:1e1"},
         "--sword takes a PERCENT done from 0 to below 100 with at most 2 decimals, not \"1e1\"",
         "invalid-percent",
         "sword"},
        {{"--shielding", "10:20:"},
         "--shielding takes a PERCENT done from 0 to below 100 with at most 2 decimals, not \"\"",
         "invalid-percent",
         "shielding"},
        {{"--distance", "10:20:half"},
         "--distance takes a PERCENT done from 0 to below 100 with at most 2 decimals, not "
         "\"half\"",
         "invalid-percent",
         "distance"},
        {{"--level", "10.5:20:5"},
         "--level takes a whole START level with a PERCENT done, not \"10.5\"",
         "invalid-percent",
         "level"},
        {{"--level", "x:20:5"},
         "--level takes a whole START level with a PERCENT done, not \"x\"",
         "invalid-percent",
         "level"},
        {{"--fist", "10:20:5:5"},
         "--fist takes START:END[:PERCENT], not \"10:20:5:5\"",
         "usage",
         "fist"},
        {{"--levels", "--level", "-1e8:2"},
         "--level has more than 10000 levels, more than a plan lists",
         "plan-too-long",
         "level"},
        {{"--levels", "--fist", "-9989:12"},
         "--fist has more than 10000 levels, more than a plan lists",
         "plan-too-long",
         "fist"},
        {{"--batch", "--levels"}, "--batch takes every request from standard input", "usage", ""},
    };
    // Each case runs twice, in text form and with --json, so the two descriptions of one refusal
    // cannot drift apart.
    for (const auto& c : cases) {
        const auto run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 64) << Describe(c.arguments);
        EXPECT_EQ(run.out, "") << Describe(c.arguments);
        EXPECT_EQ(run.err, "tallyvane-cli: " + c.text + "\n" + kTryHelp) << Describe(c.arguments);

        std::vector<std::string> withJson = c.arguments;
        // The flag goes last, behind the argument that is refused, so the answer has to be JSON
        // even though the error stands before the flag.
        withJson.emplace_back("--json");
        const auto json = RunCli(withJson);
        EXPECT_EQ(json.status, 64) << Describe(withJson);
        const auto answer = nlohmann::json::parse(json.out);
        EXPECT_EQ(answer["status"], "error") << Describe(withJson);
        EXPECT_EQ(answer["message"]["code"], c.code) << Describe(withJson);
        // value() supplies "" where the key is missing, which is how a case without a field
        // compares equal.
        EXPECT_EQ(answer["message"].value("field", ""), c.field) << Describe(withJson);
        // A refusal has no "levels" key at all, even when --levels was given, unlike a limit
        // warning with its empty array.
        EXPECT_FALSE(answer.contains("levels")) << Describe(withJson);
    }
    // A share of 0 is no share, whatever the start.
    EXPECT_EQ(RunCli({"--fist", "10.5:20:0"}).status, 0);
}

TEST(Levels, TakesSharesAndPlansInBatchRequests) {
    // Three requests succeed and five are refused. The first two give the same percent as a number
    // and as a string, and the seventh leaves the start out, so the initial one applies.
    const auto run = RunCli(
        {"--batch"}, R"({"id":1,"levels":true,"fist":{"start":"12","end":"14","percent":50}})"
                     "\n"
                     R"({"id":2,"levels":false,"fist":{"start":"12","end":"14","percent":"50"}})"
                     "\n"
                     R"({"id":3,"fist":"12:14:99.99","levels":true,"level":"1:1"})"
                     "\n"
                     R"({"id":4,"levels":"yes"})"
                     "\n"
                     R"({"id":5,"fist":{"start":"12","percent":true}})"
                     "\n"
                     R"({"id":6,"fist":{"start":"12.5","end":"14","percent":"1"}})"
                     "\n"
                     R"({"id":7,"fist":{"end":"14","percent":"3.75e1"}})"
                     "\n"
                     R"({"id":8,"levels":true,"level":"-1e8:2"})"
                     "\n");
    // Refused lines do not fail the batch; their errors are in their own answers.
    EXPECT_EQ(run.status, 0);
    std::vector<nlohmann::json> answers;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(nlohmann::json::parse(line));
    }
    // The checks below index up to answers[7], so a wrong count has to end the test here.
    ASSERT_EQ(answers.size(), 8u);
    // Half of level 12 is 31 tries and level 13 is 67, so 98 tries at 2 seconds each make 196. The
    // level row in the plan comes from the initial texts, as this request names fist alone.
    EXPECT_EQ(answers[0]["values"]["skillDuration0"], 196);
    EXPECT_EQ(answers[0]["levels"], nlohmann::json::parse(R"([
        {"range":"fist","level":12,"amount":31,"total":31,"seconds":62},
        {"range":"fist","level":13,"amount":67,"total":98,"seconds":196},
        {"range":"level","level":1,"amount":100,"total":100}])"));
    EXPECT_EQ(answers[1]["values"]["skillDuration0"], 196);
    EXPECT_FALSE(answers[1].contains("levels"));
    // The share leaves 1 try of level 12, and 1 + 67 = 68 tries take 136 seconds. "1:1" spans no
    // level and so removes the experience row that the first answer has.
    EXPECT_EQ(answers[2]["levels"], nlohmann::json::parse(R"([
        {"range":"fist","level":12,"amount":1,"total":1,"seconds":2},
        {"range":"fist","level":13,"amount":67,"total":68,"seconds":136}])"));
    // The wording matches the command line's, but the range is named without dashes, since a batch
    // request has keys and not options.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"usage", "levels takes true or false"},
        {"usage", "fist.percent takes a string or a number"},
        {"invalid-percent", "fist takes a whole START level with a PERCENT done, not \"12.5\""},
        {"invalid-percent",
         "fist takes a PERCENT done from 0 to below 100 with at most 2 decimals, not \"3.75e1\""},
        {"plan-too-long", "level has more than 10000 levels, more than a plan lists"},
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const auto& answer = answers[3 + i];
        EXPECT_EQ(answer["status"], "error") << i;
        EXPECT_EQ(answer["message"]["code"], refused[i].first) << i;
        EXPECT_EQ(answer["message"]["text"], refused[i].second) << i;
        EXPECT_EQ(answer["message"]["line"], 4 + i) << i;
    }
}

// Seeded requests within the limits, now and then with a fractional start
// or a share.
std::vector<CalculationRequest> SeededRequests(std::uint32_t seed, int count) {
    // The standard fixes the numbers mt19937 yields for a seed but not what its distributions make
    // of them. Taking the remainder directly gives the same requests on every platform, provided
    // the calls to below() keep their order.
    std::mt19937 random(seed);
    const auto below = [&](std::uint32_t bound) {
        return static_cast<int>(random() % bound);
    };
    // The highest end of each range by vocation; experience has none.
    const int limits[4][5] = {{12, 150, 150, 150, 59},
                              {38, 93, 93, 150, 150},
                              {60, 34, 34, 34, 34},
                              {60, 34, 34, 34, 34}};
    std::vector<CalculationRequest> requests;
    for (int n = 0; n < count; ++n) {
        CalculationRequest request = InitialRequest();
        // The index serves both the name and the row of limits, so the rows must stay in the order
        // of kVocations.
        const int vocation = below(4);
        request.vocation = std::string(kVocations[static_cast<std::size_t>(vocation)]);
        request.promotionNo = below(2) == 0;
        for (const auto& range : kRanges) {
            const bool level = range.range == Range::Level;
            // Experience starts at -20 to 539 and the other ranges at -5 to 54, so levels below
            // zero are covered too.
            const int start = (level ? -20 : -5) + below(level ? 560 : 60);
            // Capping the end keeps a limit warning from emptying the plan. It can also put the
            // end before the start: a magic start of 40 with a limit of 12 ends at 12 and lists
            // nothing. Experience has no column in limits and must not index it; its ends reach
            // 598, beyond the level where the 32-bit figure gives out.
            const int end = level ? start + below(60)
                                  : std::min(start + below(25),
                                             limits[vocation][static_cast<int>(range.range)]);
            const bool fractional = below(6) == 0;
            // A fractional start gets a share of 0, because any other would be refused. Shares
            // count hundredths of a percent, so 9999 is 99.99 %.
            request.ranges[range.range] = {
                std::to_string(start) + (fractional ? ".5" : ""), std::to_string(end),
                !fractional && below(3) == 0 ? static_cast<std::int32_t>(below(10000)) : 0};
        }
        requests.push_back(request);
    }
    return requests;
}

// This turns a request back into a command line, with option and value joined in one argument.
// --levels is left to the caller, as the shorter requests need the figures alone.
std::vector<std::string> Arguments(const CalculationRequest& request) {
    std::vector<std::string> arguments = {"--json"};
    for (const auto& [option, value] : RequestOptions(request)) {
        arguments.push_back("--" + std::string(option) + "=" + value);
    }
    return arguments;
}

// The figure of row's range in an answer, as a plan row gives it.
std::vector<nlohmann::json> Figures(const nlohmann::json& values, std::string_view range) {
    // A figure the answer lacks becomes a JSON null, which ExpectFiguresAgree skips. The order
    // within a range must match RowFigures, as the two lists are compared by position.
    if (range == "magic") {
        return {values.value("magMana", nlohmann::json()),
                values.value("magDuration", nlohmann::json())};
    }
    if (range == "distance") {
        return {values.value("minDuration", nlohmann::json()),
                values.value("maxDuration", nlohmann::json())};
    }
    if (range == "level") {
        return {values.value("experience", nlohmann::json())};
    }
    // Whatever is neither fist nor sword is taken for shielding here, the other three ranges
    // having returned above.
    const std::string key = range == "fist"    ? "skillDuration0"
                            : range == "sword" ? "skillDuration1"
                                               : "skillDuration2";
    return {values.value(key, nlohmann::json())};
}

// Magic has its mana as the total. For the skills the total counts tries, which no figure gives,
// so their times alone are returned.
std::vector<nlohmann::json> RowFigures(const nlohmann::json& row) {
    const std::string range = row["range"];
    if (range == "magic") {
        return {row["total"], row["seconds"]};
    }
    if (range == "distance") {
        return {row["minSeconds"], row["maxSeconds"]};
    }
    if (range == "level") {
        return {row["total"]};
    }
    return {row["seconds"]};
}

// The request with one range ending one level after row's, where that end
// is a double at all.
std::optional<CalculationRequest> EndingAfter(CalculationRequest request,
                                              const nlohmann::json& row) {
    const double level = row["level"];
    // Adding 1 can round: 0.1 + 1.0 - 1.0 is not 0.1 in doubles. Such an end would not be exactly
    // one level on, and the row could not be expected to match.
    if ((level + 1.0) - 1.0 != level) {
        return std::nullopt;
    }
    // The request is a copy, so the caller's stays as it was. Start, share and the other ranges
    // are kept, which makes the end the one difference between the two calculations.
    request.ranges[*RangeOfOption(row["range"].get<std::string>())].end = LevelText(level + 1.0);
    return request;
}

void ExpectFiguresAgree(const nlohmann::json& answer, const nlohmann::json& row,
                        const std::string& label) {
    // Apart from success, the out-of-range error is the one outcome whose figures are compared, as
    // it may come after some of them were produced.
    if (answer["status"] != "ok" && answer["message"]["code"] != "out-of-range") {
        return;
    }
    const auto figures = Figures(answer["values"], row["range"].get<std::string>());
    const auto expected = RowFigures(row);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // A null is a figure the calculation did not reach before its error, so there is nothing
        // to hold the row against.
        if (!figures[i].is_null()) {
            EXPECT_EQ(figures[i], expected[i]) << label << " " << row.dump();
        }
    }
}

// The row of level k holds the figures of the same request with the range
// ending at k + 1: one invocation a request, and all of them in a batch.
TEST(Levels, HoldTheFiguresOfEachEndOverSeededRequests) {
    // The fixed seed makes a failure repeatable, and the request number in the label finds it
    // again.
    const auto requests = SeededRequests(2029, 40);
    std::string plans;
    for (std::size_t n = 0; n < requests.size(); ++n) {
        std::vector<std::string> arguments = Arguments(requests[n]);
        arguments.emplace_back("--levels");
        const auto answer = nlohmann::json::parse(RunCli(arguments).out);
        // A limit warning would still carry an empty array, so a missing key means the request was
        // refused.
        ASSERT_TRUE(answer.contains("levels")) << answer.dump();
        for (const auto& row : answer["levels"]) {
            if (const auto ending = EndingAfter(requests[n], row)) {
                ExpectFiguresAgree(nlohmann::json::parse(RunCli(Arguments(*ending)).out), row,
                                   "request " + std::to_string(n));
            }
        }
        // The request's index travels as its id, to find the request again from its answer. dump()
        // without an indent writes no line breaks, which the batch needs, as it takes one request
        // a line.
        auto line = nlohmann::json::parse(RequestJson(requests[n], std::to_string(n)));
        line["levels"] = true;
        plans += line.dump() + "\n";
    }

    const auto planned = RunCli({"--batch"}, plans);
    EXPECT_EQ(planned.status, 0);
    std::string shorter;
    std::vector<nlohmann::json> rows;
    for (const auto& answer : AnswerLines(planned.out)) {
        const auto& request = requests[answer["id"].get<std::size_t>()];
        for (const auto& row : answer["levels"]) {
            if (const auto ending = EndingAfter(request, row)) {
                // The shorter requests carry no id. Line and row are added together, so answer i
                // belongs to rows[i].
                shorter += RequestJson(*ending) + "\n";
                rows.push_back(row);
            }
        }
    }
    // Without a lower bound the test would pass on empty plans, having compared nothing.
    ASSERT_GT(rows.size(), 500u) << "the requests stopped reaching the plan";
    const auto answers = AnswerLines(RunCli({"--batch"}, shorter).out);
    // Rows and answers are paired by position from here on, so one answer too few or too many
    // would shift or overrun the pairs.
    ASSERT_EQ(answers.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ExpectFiguresAgree(answers[i], rows[i], "batch line " + std::to_string(i + 1));
    }
}

} // namespace
} // namespace tallyvane
