/*
 * Runs the command line in process and compares its status, standard output and standard error
 * with exact expectations. The same request is put as plain options, with --json and as a --batch
 * line, and the answers are held against one table, so a change to one form alone shows up.
 * Further tests go to the limits of batch input, the codes of refusals, the JSON that requests and
 * strings are written as, and output that cannot be written. On Windows a last test passes data
 * through a pipe that does not wait. The tables are matched by position with the answers, so their
 * order counts.
 */
#include "calculator/calculation.h"
#include "calculator/conversions.h"
#include "calculator/json/jsonstring.h"
#include "calculator/json/requestjson.h"
#include "cli/filestreambuffer.h"
#include "clirun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <windows.h>
#endif

namespace tallyvane {
namespace {

// The vector is taken by value, so the caller's table entry stays as it was. The extra argument
// goes last, which suits lists that neither contain "--" nor end in an option still waiting for
// its value.
std::vector<std::string> With(std::vector<std::string> arguments, const char* extra) {
    arguments.emplace_back(extra);
    return arguments;
}

// Options as the keys of one --batch request line, value for value.
std::string OptionsLine(const std::vector<std::string>& arguments, const std::string& id) {
    // Starts as an object, not null, so a request without options still becomes a valid line.
    // nlohmann::json sorts its keys, so the id need not come first in what dump() writes, and the
    // caller adds the line end.
    auto line = nlohmann::json::object();
    line["id"] = id;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Both spellings give the same key. For "--distance=10:59" the sign is at index 10, so
        // substr(2, 8) is "distance" and the rest "10:59". The text is split at its first '=', and
        // the leading two dashes are dropped.
        const auto equals = arguments[i].find('=');
        if (equals != std::string::npos) {
            line[arguments[i].substr(2, equals - 2)] = arguments[i].substr(equals + 1);
        } else {
            // The next argument is taken as the value whatever it looks like, so "-5:3" is not
            // mistaken for an option. at() throws if there is none: flags such as --json, or an
            // option without its value, cannot be passed here.
            line[arguments[i].substr(2)] = arguments.at(i + 1);
            ++i;
        }
    }
    return line.dump();
}

// Each output as the plain form labels it and as JSON keys it, in the
// order both write them: scripts read them by these words.
struct Row {
    std::string label, key;
};
// The order is part of the expectation: a figure is matched to its label and key by index alone,
// and the plain output is built by walking the rows from the top. A new output belongs at the same
// place here and in each figures list.
const std::vector<Row> kRows = {
    {"Magic level mana", "magMana"},
    {"Magic level duration", "magDuration"},
    {"Fist fighting duration", "skillDuration0"},
    {"Sword/club/axe fighting duration", "skillDuration1"},
    {"Shielding duration", "skillDuration2"},
    {"Distance fighting minimum", "minDuration"},
    {"Distance fighting maximum", "maxDuration"},
    {"Experience", "experience"},
};

// The plain form shows the text alone, on standard error; the JSON forms carry all three members
// in their message object.
struct Message {
    std::string text, title, style;
};
const Message kMagicTooHigh = {"Warning: Magic level end-skill too high.", "Ledgerwick", "Plain"};
const Message kGeneralError = {"An error occured. This might be caused by invalid form values.",
                               "Tallyvane 1.0 - Error", "Warning"};

// One request and what every form must answer. It is written once, so that the plain, --json and
// --batch runs cannot drift apart in what they expect.
struct Invocation {
    std::vector<std::string> arguments;
    // 0 stands for "ok", 1 for "warning" and 2 for "error" in the JSON. A batch run as a whole
    // ends with 0 even when requests in it have the other two.
    int status;
    // The outputs produced, in kRows' order, each as TEXT=VALUE.
    std::vector<std::string> figures;
    // Empty means that the plain form leaves standard error empty and that the JSON message is
    // null.
    std::optional<Message> message;
};

// The figures of a request that asks for nothing: seven zeros and an experience of 100. It has to
// be defined ahead of kInvocations, which copies it, and the messages above, while it is itself
// being initialised; within one source file that happens in order of definition.
const std::vector<std::string> kNone = {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0",
                                        "00:00=0",  "00:00=0", "00:00=0", "100=100"};

// The window's figures and failures, asked for from the command line.
const std::vector<Invocation> kInvocations = {
    {{}, 0, kNone, {}},
    {{"--magic", "0:12"},
     0,
     {"106288000 Mana=106288000", "354293:20=1275456000", "00:00=0", "00:00=0", "00:00=0",
      "00:00=0", "00:00=0", "100=100"},
     {}},
    {{"--fist", "10:80", "--sword", "10:80", "--shielding", "10:80"},
     0,
     {"0 Mana=0", "00:00=0", "219:05=788748", "219:05=788748", "438:11=1577486", "00:00=0",
      "00:00=0", "100=100"},
     {}},
    {{"--distance=10:59"},
     0,
     {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "331455:27=1193239623",
      "582558:03=2097209035", "100=100"},
     {}},
    {{"--vocation", "paladin", "--magic", "0:38"},
     0,
     {"357161120 Mana=357161120", "595268:32=2142966720", "00:00=0", "00:00=0", "00:00=0",
      "00:00=0", "00:00=0", "100=100"},
     {}},
    {{"--vocation", "SORCERER", "--promotion", "No", "--magic", "0:50"},
     0,
     {"465540 Mana=465540", "775:54=2793240", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0",
      "100=100"},
     {}},
    {{"--vocation", "Druid", "--promotion", "yes", "--magic", "0:50"},
     0,
     {"465540 Mana=465540", "517:16=1862160", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0",
      "100=100"},
     {}},
    {{"--level", "2:1"},
     0,
     {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "-100=-100"},
     {}},
    {{"--level", " 8 : 2e1 "},
     0,
     {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "94600=94600"},
     {}},
    {{"--magic", "-5:3", "--fist", "-1e15:20"},
     0,
     {"5400 Mana=5400", "18:00=64800", "00:43=2586", "00:00=0", "00:00=0", "00:00=0", "00:00=0",
      "100=100"},
     {}},
    {{"--magic", "0:99"}, 1, {}, kMagicTooHigh},
    {{"--magic", "0:13", "--distance", "10:70"}, 1, {}, kMagicTooHigh},
    {{"--distance", "10:60"},
     1,
     {},
     Message{"Warning: Distance fighting end-skill too high.", "Ledgerwick", "Plain"}},
    {{"--vocation", "Paladin", "--magic", "0:39"},
     1,
     {},
     Message{"Warning: Magic level end-skill too high", "Tallyvane 1.0 - Error", "Warning"}},
    {{"--vocation", "Druid", "--shielding", "10:35"},
     1,
     {},
     Message{"Warning: End-skill too high", "Tallyvane 1.0 - Error", "Warning"}},
    // The general error keeps what was worked out before it.
    {{"--magic", "0:5", "--sword", "abc:10"},
     2,
     {"48400 Mana=48400", "161:20=580800", "00:00=0"},
     kGeneralError},
    {{"--level", "1:508"},
     2,
     {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0"},
     kGeneralError},
    {{"--level", "1:"},
     2,
     {"0 Mana=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0", "00:00=0"},
     kGeneralError},
    {{"--vocation", "Sorcerer", "--magic", "0:150"}, 2, {}, kGeneralError},
};

// One line a figure, one JSON object, and the same object for a batch line
// with its id: every form answers the same request alike.
TEST(CommandLine, AnswersEachRequestAlikeInEveryForm) {
    // All requests go through a single batch run, with the ids r0, r1 and so on, so answer i
    // belongs to entry i and a failing request is seen not to disturb those after it.
    std::string batchInput;
    for (std::size_t i = 0; i < kInvocations.size(); ++i) {
        batchInput += OptionsLine(kInvocations[i].arguments, "r" + std::to_string(i)) + "\n";
    }
    // The status is 0 although the table holds requests that end in warnings and errors: these are
    // reported in their own answers, not by the run.
    const auto batch = RunCli({"--batch"}, batchInput);
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, "");
    const auto answers = AnswerLines(batch.out);
    // Fatal, because the loop below indexes the answers by the table's positions.
    ASSERT_EQ(answers.size(), kInvocations.size());

    for (std::size_t i = 0; i < kInvocations.size(); ++i) {
        const auto& c = kInvocations[i];
        const std::string label = Describe(c.arguments);
        // Keeps kRows[row] in bounds. Fewer figures than rows are fine: a warning has none, and a
        // general error has those worked out before it.
        ASSERT_LE(c.figures.size(), kRows.size()) << label;
        std::string lines;
        // Explicit empty objects: a request without figures must answer {} for both, and a
        // default-constructed json would be null and compare unequal.
        auto outputs = nlohmann::json::object();
        auto values = nlohmann::json::object();
        for (std::size_t row = 0; row < c.figures.size(); ++row) {
            // Split at the last '=': "219:05=788748" gives the text "219:05" and the value 788748.
            // The value is in seconds and the text leaves the odd ones out: 219 hours and 5
            // minutes are 788700, and the remaining 48 do not round the minute up.
            const auto equals = c.figures[row].rfind('=');
            const std::string text = c.figures[row].substr(0, equals);
            lines += kRows[row].label + ": " + text + "\n";
            outputs[kRows[row].key] = text;
            // Stored as a number, so an answer that quotes its values fails. nlohmann compares
            // numbers by value, so it does not matter that the parser may hold a positive one as
            // unsigned.
            values[kRows[row].key] = std::stoll(c.figures[row].substr(equals + 1));
        }

        // The figures are expected on standard output even with status 2, while the message goes
        // to standard error, so a script can still read what was worked out.
        const auto plain = RunCli(c.arguments);
        EXPECT_EQ(plain.status, c.status) << label;
        EXPECT_EQ(plain.out, lines) << label;
        EXPECT_EQ(plain.err, c.message ? "tallyvane-cli: " + c.message->text + "\n" : "") << label;

        const auto json = RunCli(With(c.arguments, "--json"));
        EXPECT_EQ(json.status, c.status) << label;
        // The message is in the object; nothing goes to standard error.
        EXPECT_EQ(json.err, "") << label;
        const auto object = nlohmann::json::parse(json.out);
        EXPECT_EQ(object["status"], c.status == 0   ? "ok"
                                    : c.status == 1 ? "warning"
                                                    : "error")
            << label;
        // Whole objects are compared, so an output too many fails just as a missing one does.
        EXPECT_EQ(object["outputs"], outputs) << label;
        EXPECT_EQ(object["values"], values) << label;
        if (c.message) {
            EXPECT_EQ(object["message"]["text"], c.message->text) << label;
            EXPECT_EQ(object["message"]["title"], c.message->title) << label;
            EXPECT_EQ(object["message"]["style"], c.message->style) << label;
        } else {
            EXPECT_TRUE(object["message"].is_null()) << label;
        }

        // The batch answer must be the --json object plus the id and nothing else. The id is added
        // to a copy of the object that has just been checked.
        auto withId = object;
        withId["id"] = "r" + std::to_string(i);
        EXPECT_EQ(answers[i], withId) << label;
        // Looked for in the raw text, since parsing loses the order of the keys. The closing quote
        // in the pattern keeps "r1" from matching "r10".
        EXPECT_TRUE(batch.out.find("{\"id\":\"r" + std::to_string(i) + "\",") != std::string::npos)
            << "the id comes first: " << label;
    }
}

// A refusal ends with status 64, the usual code for a usage error, and prints no figure, even when
// other options in the same call were well formed.
TEST(CommandLine, RefusesMalformedInvocationsWithoutCalculating) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--magic"}, "--magic needs a value"},
        {{"--fist", "10"}, "--fist takes START:END[:PERCENT], not \"10\""},
        {{"--fist=1:2:3:4"}, "--fist takes START:END[:PERCENT], not \"1:2:3:4\""},
        {{"--vocation", "Elf"}, "--vocation takes Knight, Paladin, Sorcerer or Druid, not \"Elf\""},
        {{"--promotion", "maybe"}, "--promotion takes yes or no, not \"maybe\""},
        {{"--mana", "0:1"}, "unknown option \"--mana\""},
        {{"-j"}, "unexpected argument \"-j\""},
        {{"10:20"}, "unexpected argument \"10:20\""},
        {{"--json=1"}, "--json takes no value"},
        {{"--help=x"}, "--help takes no value"},
        {{"--version=", "--magic", "0:1"}, "--version takes no value"},
        {{"--batch=yes"}, "--batch takes no value"},
        {{"--batch", "--fist", "10:20"}, "--batch takes every request from standard input"},
        {{"--", "--fist", "10:20"}, "unexpected argument \"--fist\""},
        {{"--fist", "10:20", "--", "--help"}, "unexpected argument \"--help\""},
        {{"-"}, "unexpected argument \"-\""},
        {{"--level", "1:2", "--level=1:3"}, "--level given twice"},
        {{"--vocation", "Knight", "--fist", "10:20", "--vocation", "Knight"},
         "--vocation given twice"},
        {{"--batch", "--batch"}, "--batch given twice"},
        {{"-h=1"}, "unexpected argument \"-h=1\""},
        {{"--h"}, "unknown option \"--h\""},
        // What is echoed stays on one line and cannot steer the terminal,
        // whatever was typed.
        {{"--x\n\x1b[2J"}, "unknown option \"--x\\n\\u001b[2J\""},
        {{"--vocation", "\xc2\x9b"
                        "31m\x7f"},
         "--vocation takes Knight, Paladin, Sorcerer or Druid, not \"\\u009b31m\\u007f\""},
        {{"--vocation", "\xe2\x80\xaeKnight\xe2\x81\xa6"},
         "--vocation takes Knight, Paladin, Sorcerer or Druid, not \"\\u202eKnight\\u2066\""},
        {{"--fist", "\xff\xfe"}, "--fist takes START:END[:PERCENT], not \"\\ufffd\\ufffd\""},
        {{"--fist", std::string(131072, 'x')},
         "--fist takes START:END[:PERCENT], not \"" + std::string(kEchoedCharacters, 'x') +
             "\"..."},
        {{"--fist", std::string(300, 'x') + "\xc3\xa9"},
         "--fist takes START:END[:PERCENT], not \"" + std::string(kEchoedCharacters, 'x') +
             "\"..."},
        {{"--fist", std::string(199, 'x') + "\xc3\xa9"},
         "--fist takes START:END[:PERCENT], not \"" + std::string(199, 'x') + "\xc3\xa9\""},
    };
    for (const auto& [arguments, what] : cases) {
        const auto run = RunCli(arguments);
        EXPECT_EQ(run.status, 64) << Describe(arguments);
        EXPECT_EQ(run.out, "") << Describe(arguments);
        // The whole of standard error is compared, so exactly two lines are allowed, whatever line
        // breaks the arguments contain.
        EXPECT_EQ(run.err, "tallyvane-cli: " + what +
                               "\ntallyvane-cli: try 'tallyvane-cli --help' for more information\n")
            << Describe(arguments);

        // Under --json the same refusal is an object on standard output.
        std::vector<std::string> withJson = {"--json"};
        // --json goes in front. At the end it would be a plain argument in the cases with "--",
        // and could be taken for the missing value in a case like "--magic". With "--json=1" the
        // call then names --json twice, and the refusal is still about its value.
        withJson.insert(withJson.end(), arguments.begin(), arguments.end());
        const auto json = RunCli(withJson);
        EXPECT_EQ(json.status, 64) << Describe(withJson);
        EXPECT_EQ(json.err, "") << Describe(withJson);
        const auto object = nlohmann::json::parse(json.out);
        EXPECT_EQ(object["status"], "error");
        EXPECT_EQ(object["message"]["code"], "usage");
        // The JSON text is the bare message, without the program's name or the hint that the plain
        // form adds.
        EXPECT_EQ(object["message"]["text"], what) << Describe(withJson);
    }
}

TEST(CommandLine, AnswersHelpAndVersion) {
    // Help is answered despite the unknown option behind it and the request in front of it: no
    // figure and no refusal is printed.
    const auto help = RunCli({"--magic", "0:1", "--help", "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: tallyvane-cli ")) << help.out;
    EXPECT_EQ(help.err, "");
    // -h is --help, wherever it stands among the options.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-h"}, {"--fist", "10:80", "-h", "--bogus"}, {"--json", "-h"}}) {
        const auto shortHelp = RunCli(arguments);
        EXPECT_EQ(shortHelp.status, 0) << Describe(arguments);
        // Compared with the output of --help itself, so the two spellings cannot part. With --json
        // in front the help is still plain text.
        EXPECT_EQ(shortHelp.out, help.out) << Describe(arguments);
        EXPECT_EQ(shortHelp.err, "") << Describe(arguments);
    }
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // size() counts bytes, so a character outside ASCII takes up more than one of the 80.
        EXPECT_LE(line.size(), 80u) << line;
    }
    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("tallyvane-cli (Tallyvane) 1.0\nCopyright (C) 2026 "))
        << version.out;
    // The leading line break in the pattern ties the licence to the start of a line.
    EXPECT_NE(version.out.find("\nLicense Expat: "), std::string::npos) << version.out;
}

TEST(CommandLine, TakesNoOptionAfterDoubleDash) {
    const std::string tryHelp = "tallyvane-cli: try 'tallyvane-cli --help' for more information\n";
    // For status 0, out is only the end of the output; for a refusal it is the whole of it.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        // Nothing after it: the request as the options before it made it.
        {{"--"}, 0, "Experience: 100\n", ""},
        {{"--level", "1:3", "--"}, 0, "Experience: 200\n", ""},
        // Whatever follows it is an argument, and there are none.
        {{"--", "x"}, 64, "", "tallyvane-cli: unexpected argument \"x\"\n" + tryHelp},
        {{"--", "--"}, 64, "", "tallyvane-cli: unexpected argument \"--\"\n" + tryHelp},
        {{"--", "-h"}, 64, "", "tallyvane-cli: unexpected argument \"-h\"\n" + tryHelp},
        {{"--", "--version"},
         64,
         "",
         "tallyvane-cli: unexpected argument \"--version\"\n" + tryHelp},
        // --json past it is no option either: the refusal is not JSON.
        {{"--", "--json"}, 64, "", "tallyvane-cli: unexpected argument \"--json\"\n" + tryHelp},
        {{"--fist", "10:80", "--", "--json"},
         64,
         "",
         "tallyvane-cli: unexpected argument \"--json\"\n" + tryHelp},
        // --json before it answers even the refusal as JSON.
        {{"--json", "--", "x"},
         64,
         R"({"status":"error","outputs":{},"values":{},"message":{"code":"usage",)"
         R"("text":"unexpected argument \"x\"","title":"Tallyvane 1.0 - Error",)"
         R"("style":"Warning"}})"
         "\n",
         ""},
    };
    for (const auto& c : cases) {
        const auto run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << Describe(c.arguments);
        // A success prints a line for each output, and experience comes last, so its line is
        // enough to show which request was calculated: 100 for the untouched one, 200 for 1:3.
        if (c.status == 0) {
            EXPECT_TRUE(run.out.ends_with(c.out)) << Describe(c.arguments) << run.out;
        } else {
            EXPECT_EQ(run.out, c.out) << Describe(c.arguments);
        }
        EXPECT_EQ(run.err, c.err) << Describe(c.arguments);
    }
    // With nothing behind it, "--" changes nothing for a --json given before it: the answer is the
    // untouched request's, as JSON.
    const auto json = nlohmann::json::parse(RunCli({"--json", "--"}).out);
    EXPECT_EQ(json["outputs"]["experience"], "100");
}

TEST(CommandLine, ReportsALostAnswer) {
    // A stream that takes nothing, as a full disk or a closed pipe does.
    struct Refusing : std::streambuf {
        // The buffer has no room of its own, so the first character written already arrives here.
        // The end-of-file result makes the ostream set its badbit, which is how the failure
        // becomes visible to the caller.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } refusing;
    const std::vector<std::vector<std::string>> invocations = {
        {},
        {"--json"},
        {"--help"},
        {"--version"},
        {"--sword", "abc:1"},
        {"--json", "--bogus"},
        {"--batch"},
    };
    for (const auto& arguments : invocations) {
        // The views point into the strings of arguments, which outlive the call.
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        // One empty request, so that --batch has an answer to lose; with empty input it would
        // write none and nothing would fail.
        std::istringstream in("{}\n");
        // A new ostream for each run, because the error state of the last one would otherwise
        // carry over. The buffer behind it keeps no state and can be shared.
        std::ostream out(&refusing);
        std::ostringstream err;
        // 74, the usual code for an input or output error, takes the place of the status the run
        // would have had: 0 for --help, 2 for "abc:1", 64 for --bogus.
        EXPECT_EQ(RunCommandLine(views, in, out, err), 74) << Describe(arguments);
        // This is all that standard error may hold: for "abc:1" the message of the calculation
        // does not appear beside it.
        EXPECT_EQ(err.str(), "tallyvane-cli: write error: the stream failed\n")
            << Describe(arguments);
    }
}

TEST(Batch, NamesEachMessageByItsCodeAndField) {
    struct CodeCase {
        std::vector<std::string> arguments;
        // An empty field or part means that the message names none, as for a sum that overflows or
        // a usage error that concerns the option as a whole.
        std::string status, code, field, part;
    };
    // Where two limits are passed, the general one is named: for the Knight, who is the default, a
    // distance end of 60 gives the Knight's own code, but 151 gives skill-end-too-high. Texts that
    // are no number and numbers too large have different codes: "nan" is the first, "1e400" the
    // second.
    const std::vector<CodeCase> cases = {
        {{"--fist", "10:151"}, "warning", "skill-end-too-high", "fist", "end"},
        {{"--distance", "10:151"}, "warning", "skill-end-too-high", "distance", "end"},
        {{"--vocation", "Paladin", "--sword", "10:94"},
         "warning",
         "skill-end-too-high",
         "sword",
         "end"},
        {{"--vocation", "Druid", "--shielding", "10:35"},
         "warning",
         "skill-end-too-high",
         "shielding",
         "end"},
        {{"--magic", "0:13"}, "warning", "knight-magic-end-too-high", "magic", "end"},
        {{"--distance", "10:60"}, "warning", "knight-distance-end-too-high", "distance", "end"},
        {{"--vocation", "Paladin", "--magic", "0:39"},
         "warning",
         "paladin-magic-end-too-high",
         "magic",
         "end"},
        {{"--magic", "x:5"}, "error", "not-a-number", "magic", "start"},
        {{"--sword", "abc:10"}, "error", "not-a-number", "sword", "start"},
        {{"--shielding", "10:"}, "error", "not-a-number", "shielding", "end"},
        {{"--distance", "1_0:20"}, "error", "not-a-number", "distance", "start"},
        {{"--level", "1:nan"}, "error", "not-a-number", "level", "end"},
        {{"--level", "1:508"}, "error", "out-of-range", "level", "end"},
        {{"--level", "-1e10:1"}, "error", "out-of-range", "level", "start"},
        {{"--fist", "1e400:10"}, "error", "out-of-range", "fist", "start"},
        // A sum that overflows belongs to no one field.
        {{"--vocation", "Sorcerer", "--magic", "0:150"}, "error", "out-of-range", "", ""},
        {{"--fist", "10:80:1:2"}, "error", "usage", "fist", ""},
        {{"--fist", "10:80:100"}, "error", "invalid-percent", "fist", ""},
        {{"--fist", "10.5:80:1"}, "error", "invalid-percent", "fist", ""},
        {{"--promotion", "perhaps"}, "error", "usage", "promotion", ""},
        {{"--vocation", "Elf"}, "error", "usage", "vocation", ""},
    };
    for (const auto& c : cases) {
        for (bool batch : {false, true}) {
            // The batch run gets the same options rewritten as one JSON line. A single answer
            // comes back in either form, so the output can be parsed as a whole.
            const auto run = batch ? RunCli({"--batch"}, OptionsLine(c.arguments, "x") + "\n")
                                   : RunCli(With(c.arguments, "--json"));
            const auto answer = nlohmann::json::parse(run.out);
            const auto& message = answer["message"];
            EXPECT_EQ(answer["status"], c.status) << Describe(c.arguments);
            EXPECT_EQ(message["code"], c.code) << Describe(c.arguments);
            // value() returns the empty string when the key is absent, so an expected "" covers a
            // message without the key.
            EXPECT_EQ(message.value("field", ""), c.field) << Describe(c.arguments);
            EXPECT_EQ(message.value("part", ""), c.part) << Describe(c.arguments);
        }
    }
}

TEST(Batch, AnswersEveryLineAndGoesOnAfterABadOne) {
    // 65536 digits and 11 bytes around them make 65547, over the limit for a line. Used first and
    // last below, it shows that reading picks up again after such a line and that one without a
    // line end is refused too.
    const std::string longLine = "{\"fist\":\"" + std::string(65536, '1') + "\"}";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        // Each answer as: id, status, code or output checked, line.
        {"{\"id\":1,\"fist\":\"10:80\"}\n", {R"(1 ok skillDuration0=219:05)"}},
        {"{\"fist\":\"10:80\"}", {R"(- ok skillDuration0=219:05)"}},
        {"\n\n  \r\n{\"id\":\"a\"}\r\n\n", {R"("a" ok experience=100)"}},
        {"{\"id\":-3, \"vocation\" : \"sorcerer\", \"magic\":\"0:50\"}\n",
         {R"(-3 ok magMana=465540 Mana)"}},
        {"{\"id\":\"\\u00e9\\ud83d\\ude42\"}\n", {"\"é🙂\" ok experience=100"}},
        {"not json\n{\"id\":2}\n", {R"(- error line=1)", R"(2 ok experience=100)"}},
        {"{\"id\":3,\"mana\":\"0:1\"}\n{\"id\":4,\"fist\":\"10\"}\n",
         {R"(3 error line=1)", R"(4 error line=2)"}},
        {"\n{\"id\":5,\"fist\":10}\n", {R"(5 error line=2)"}},
        {"{\"id\":6,\"fist\":\"10:11\",\"fist\":\"10:12\"}\n", {R"(6 error line=1)"}},
        {"{\"id\":[7]}\n", {R"(- error line=1)"}},
        {"{\"id\":8,}\n", {R"(8 error line=1)"}},
        {"[]\n{\"id\":9} x\n{\"id\":10,\"a\":{\"b\":[1,{}]}}\n",
         {R"(- error line=1)", R"(9 error line=2)", R"(10 error line=3)"}},
        {"{\"id\":\"\\ud800\"}\n{\"id\":\"\xff\"}\n", {R"(- error line=1)", R"(- error line=2)"}},
        {std::string(100, '[') + "\n", {R"(- error line=1)"}},
        {longLine + "\n{\"id\":11}\n" + longLine,
         {R"(- error line=1)", R"(11 ok experience=100)", R"(- error line=3)"}},
        {"{\"id\":12,\"magic\":\"0:13\"}\n", {R"(12 warning knight-magic-end-too-high)"}},
        {"", {}},
        // A byte-order mark opens the input, and only there; it is not part
        // of the first line's length.
        {"\xEF\xBB\xBF{\"id\":13}\n\xEF\xBB\xBF{\"id\":14}\n",
         {R"(13 ok experience=100)", R"(- error line=2)"}},
        {"\xEF\xBB\xBF\n{\"id\":15}", {R"(15 ok experience=100)"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB{\"id\":16}\n", {R"(- error line=1)"}},
        {"\xEF\xBB\xBF" + std::string(65536, ' ') + "\n", {}},
        {std::string(65533, ' ') + "\xEF\xBB\xBF\n", {R"(- error line=1)"}},
        // A blank line past the limit cannot be told from a long request.
        {std::string(65536, ' ') + "\n" + std::string(65537, ' ') + "\n{\"id\":17}\n",
         {R"(- error line=2)", R"(17 ok experience=100)"}},
    };
    for (const auto& [input, expected] : cases) {
        const auto run = RunCli({"--batch"}, input);
        EXPECT_EQ(run.status, 0) << input.substr(0, 80);
        EXPECT_EQ(run.err, "") << input.substr(0, 80);
        const auto answers = AnswerLines(run.out);
        // Fatal, since the loop reads expected[i] for every answer.
        ASSERT_EQ(answers.size(), expected.size()) << input.substr(0, 80);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // Taken apart at whitespace: "-3 ok magMana=465540 Mana" gives the id -3, the status
            // ok and, as the rest of the line, "magMana=465540 Mana" with its space. An id in the
            // table must therefore contain no space.
            std::istringstream words(expected[i]);
            std::string id, status, check;
            words >> id >> status;
            std::getline(words >> std::ws, check);
            const auto& answer = answers[i];
            // dump() keeps the JSON spelling, so the string "a" has its quotes and cannot be
            // confused with a number; "-" stands for an answer without an id.
            EXPECT_EQ(answer.contains("id") ? answer["id"].dump() : "-", id) << expected[i];
            EXPECT_EQ(answer["status"], status) << expected[i];
            // Has to be asked before the search for '=' below, which would take "line" for the key
            // of an output.
            if (check.starts_with("line=")) {
                EXPECT_EQ(answer["message"]["code"], "usage") << expected[i];
                EXPECT_EQ(answer["message"]["line"], std::stoi(check.substr(5))) << expected[i];
                EXPECT_EQ(answer["outputs"], nlohmann::json::object()) << expected[i];
            } else if (const auto equals = check.find('='); equals != std::string::npos) {
                EXPECT_EQ(answer["outputs"][check.substr(0, equals)], check.substr(equals + 1))
                    << expected[i];
            } else {
                EXPECT_EQ(answer["message"]["code"], check) << expected[i];
            }
        }
    }
}

// A request of exactly size bytes: {"id":ID} padded with spaces.
std::string RequestOfSize(std::size_t size, int id) {
    // The 1 is the closing brace. For 65536 bytes and id 1 the opening has 7, so 65528 spaces
    // follow. The size must be at least one more than the opening, or the unsigned subtraction
    // wraps around.
    const std::string opening = "{\"id\":" + std::to_string(id);
    return opening + std::string(size - opening.size() - 1, ' ') + "}";
}

TEST(Batch, AnswersALineOf65536BytesAndRefusesALongerOne) {
    // The answer byte for byte, up to the line number that the check below appends. It has no id,
    // although the request starts with one: a line over the limit is answered without it.
    const std::string refusal = R"({"status":"error","outputs":{},"values":{},"message":)"
                                R"({"code":"usage","text":"a request line longer than 65536 )"
                                R"(bytes","title":"Tallyvane 1.0 - Error","style":"Warning",)";
    const std::string bom = "\xEF\xBB\xBF";
    // The second text is the id expected back, or "-" for the refusal. The sizes come in pairs, at
    // the limit and one byte past it, so an error of one in the count fails on one side.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {RequestOfSize(65536, 1) + "\n", "1"},
        {RequestOfSize(65537, 1) + "\n", "-"},
        // The line end is not the line's: a CR before the LF does not count.
        {RequestOfSize(65536, 2) + "\r\n", "2"},
        {RequestOfSize(65537, 2) + "\r\n", "-"},
        // Nor does a byte-order mark opening the input, with either line end.
        {bom + RequestOfSize(65536, 3) + "\r\n", "3"},
        {bom + RequestOfSize(65537, 3) + "\r\n", "-"},
        {bom + RequestOfSize(65536, 4) + "\n", "4"},
        // The last line needs no line end.
        {RequestOfSize(65536, 5), "5"},
        {RequestOfSize(65537, 5), "-"},
    };
    for (const auto& [line, id] : cases) {
        // As the first line and, without a byte-order mark, after another;
        // the line after it is answered as well, when there can be one.
        for (const bool first : {true, false}) {
            // A byte-order mark is skipped only at the very start of the input; after another line
            // it would be part of the request.
            if (!first && line.starts_with(bom)) {
                continue;
            }
            // Without a line end nothing can follow, as the next request would run into this one.
            const bool ended = line.ends_with('\n');
            const std::string input =
                (first ? "" : "{\"id\":0}\n") + line + (ended ? "{\"id\":9}\n" : "");
            const std::string label = std::to_string(line.size()) + " bytes, ending " +
                                      JsonString(line.substr(line.size() - 2)) +
                                      (first ? ", first" : ", second");
            const auto run = RunCli({"--batch"}, input);
            EXPECT_EQ(run.status, 0) << label;
            EXPECT_EQ(run.err, "") << label;
            auto answers = AnswerLines(run.out);
            // The two flags count as 0 or 1: a line with its end, placed second, gives 1 + 1 + 1 =
            // 3 answers.
            ASSERT_EQ(answers.size(), 1u + !first + ended) << label;
            const std::size_t at = first ? 0 : 1;
            if (id == "-") {
                // Read again from the raw output, because the refusal is compared as text, with
                // its order of keys. The loop leaves the line at index at in answer.
                std::istringstream lines(run.out);
                std::string answer;
                for (std::size_t i = 0; i <= at; ++i) {
                    std::getline(lines, answer);
                }
                EXPECT_EQ(answer, refusal + R"("line":)" + std::to_string(at + 1) + "}}") << label;
            } else {
                EXPECT_EQ(answers[at]["id"].dump(), id) << label;
                EXPECT_EQ(answers[at]["status"], "ok") << label;
            }
            if (ended) {
                // The request after a line that was too long is answered as itself, so the rest of
                // that line was passed over up to its end and not read as a new request.
                EXPECT_EQ(answers.back()["id"], 9) << label;
            }
        }
    }
}

TEST(Batch, TakesARangeAsAnObjectOfItsTexts) {
    // A range without a start keeps the start it has by default: {"end":"80"} gives the same
    // duration as 10 to 80. The texts must be strings; a bare number is refused, with the member
    // named as fist.start.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Each answer as: its fist fighting duration, or the usage error.
        {R"({"fist":{"start":"10","end":"80"}})", "219:05"},
        {R"({"fist":{"end":"80"}})", "219:05"},
        {R"({"fist":{"end":"80","start":"10"},"sword":"10:10"})", "219:05"},
        {R"({"fist":{}})", "00:00"},
        {R"({"fist":{"start":10,"end":"80"}})", "fist.start takes a string"},
        {R"({"fist":{"start":"10","end":null}})", "fist.end takes a string"},
        {R"({"fist":{"begin":"10"}})", "unknown key \"begin\" in fist"},
        {R"({"fist":{"end":"80","end":"81"}})", "\"end\" given twice in fist"},
        {R"({"fist":["10","80"]})", "fist takes a string or an object"},
        {R"({"vocation":{"start":"Knight"}})", "vocation takes a string"},
    };
    for (const auto& [line, expected] : cases) {
        const auto answer = nlohmann::json::parse(AnswerJson(line));
        // The status decides what expected means. An answer of the wrong kind lands in the other
        // branch and fails there, as a duration is never equal to an error text.
        if (answer["status"] == "ok") {
            EXPECT_EQ(answer["outputs"]["skillDuration0"], expected) << line;
        } else {
            EXPECT_EQ(answer["message"]["code"], "usage") << line;
            EXPECT_EQ(answer["message"]["text"], expected) << line;
        }
    }
    // A colon is the text's own: it reaches the calculation, which takes it
    // for no number, as the window would.
    const auto colon = nlohmann::json::parse(AnswerJson(R"({"level":{"start":"1","end":"1:2"}})"));
    EXPECT_EQ(colon["message"]["code"], "not-a-number");
    EXPECT_EQ(colon["message"]["field"], "level");
    EXPECT_EQ(colon["message"]["part"], "end");
}

TEST(Batch, EchoesIdsThatEveryReaderTakesBack) {
    const auto run = RunCli({"--batch"}, "{\"id\":-123456789012345678}\n{\"id\":1e999}\n"
                                         "{\"id\":1234567890123456789}\n{\"id\":1.5}\n");
    const auto answers = AnswerLines(run.out);
    ASSERT_EQ(answers.size(), 4u);
    // Checked in the raw output, so that the digits are seen to come back as they were sent,
    // without passing through the parser.
    EXPECT_TRUE(run.out.starts_with("{\"id\":-123456789012345678,\"status\":\"ok\",")) << run.out;
    // The other three are refused: an exponent, a fraction and a whole number of 19 digits,
    // although that one would fit into 64 bits. The refusal leaves the id out instead of echoing
    // something changed.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(answers[i].contains("id")) << answers[i];
        EXPECT_EQ(answers[i]["message"]["code"], "usage") << answers[i];
    }
}

TEST(RequestJson, WritesEachTextUnderItsOwnKey) {
    // Every text is different, so a start swapped with an end, or one range written under
    // another's key, changes the result.
    CalculationRequest request;
    request.vocation = "Druid";
    request.promotionNo = true;
    request.ranges[Range::Magic] = {"1", "2"};
    request.ranges[Range::Fist] = {"3", "4"};
    request.ranges[Range::Sword] = {"5", "6"};
    request.ranges[Range::Shielding] = {"7", "8"};
    request.ranges[Range::Distance] = {"9", "10"};
    request.ranges[Range::Level] = {"11", "12"};
    // The id is passed as JSON text and written as it stands: 7 becomes a number, "a" with its
    // quotes a string, and an empty text leaves the key out.
    EXPECT_EQ(RequestJson(request, "7"),
              R"({"id":7,"vocation":"Druid","promotion":"no","magic":"1:2","fist":"3:4",)"
              R"("sword":"5:6","shielding":"7:8","distance":"9:10","level":"11:12"})");

    // Against a base, only what differs from it.
    CalculationRequest changed = InitialRequest();
    // Only the end changes, yet the whole range is written as "10:80": the comparison with the
    // base is made for each range, not for each of its texts.
    changed.ranges[Range::Sword].end = "80";
    changed.promotionNo = true;
    EXPECT_EQ(RequestJson(changed, "", InitialRequest()), R"({"promotion":"no","sword":"10:80"})");
    // A request equal to its base leaves nothing but the id.
    EXPECT_EQ(RequestJson(InitialRequest(), "\"a\"", InitialRequest()), R"({"id":"a"})");

    // Whatever the texts, the request reads back as it was written.
    request.vocation = "Sorcerer";
    request.promotionNo = false;
    // Quote, backslash, tab and a letter outside ASCII here, control characters and an empty text
    // below: each of them needs escaping, or could be lost on the way.
    request.ranges[Range::Sword].start = " 1e3\t\"\\S\xc3\xb6rcerer";
    request.ranges[Range::Level].end = "\x01\n";
    request.ranges[Range::Distance].end = "";
    // Joined with a colon this would be "1:2:3", which reads as start 1, end 2 and percent 3. The
    // range therefore has to be written as an object, which keeps the two texts apart.
    request.ranges[Range::Fist] = {"1:2", "3"};
    EXPECT_NE(RequestJson(request).find(R"("fist":{"start":"1:2","end":"3"})"), std::string::npos)
        << RequestJson(request);
    const auto read = RequestFromJson(RequestJson(request));
    // Fatal, as the checks below need the request. The message is evaluated only when the check
    // fails, so error is read only when it is there.
    ASSERT_FALSE(read.error) << read.error->text;
    // Writing the request again covers every member at once. The direct comparisons that follow
    // catch what this cannot: a text that is lost in the same way each time it is written.
    EXPECT_EQ(RequestJson(read.request), RequestJson(request));
    EXPECT_EQ(read.request.vocation, request.vocation);
    EXPECT_EQ(read.request.ranges[Range::Sword].start, request.ranges[Range::Sword].start);
    EXPECT_EQ(read.request.ranges[Range::Level].end, request.ranges[Range::Level].end);
    EXPECT_EQ(read.request.ranges[Range::Fist].start, "1:2");
}

TEST(AnswerJson, AnswersOneRequestAsTheWebEditionAsks) {
    const auto answer = nlohmann::json::parse(
        AnswerJson(R"({"vocation":"Knight","fist":"10:80","level":"1:100"})"));
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["outputs"]["skillDuration0"], "219:05");
    EXPECT_EQ(answer["values"]["skillDuration0"], 788748);
    EXPECT_EQ(answer["values"]["experience"], 15694800);
    // An output that was not asked for is still there, with the value 0.
    EXPECT_EQ(answer["values"]["magMana"], 0);
    const auto refused = nlohmann::json::parse(AnswerJson("{\"fist\":\"1\"}"));
    EXPECT_EQ(refused["message"]["code"], "usage");
    // A single request has no line to name, unlike the same refusal in a batch.
    EXPECT_FALSE(refused["message"].contains("line"));
}

TEST(JsonString, AlwaysGivesValidJsonForTheSameText) {
    // Each entry is a text and what a JSON parser must make of the result. The text with the NUL
    // is built with its length, 6, since it would otherwise end at that byte. Malformed UTF-8
    // gives one U+FFFD, the bytes EF BF BD, for each bad byte: the cut sequence E2 82 gives two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"465540 Mana", "465540 Mana"},
        {"say \"hi\" \\ bye", "say \"hi\" \\ bye"},
        {std::string("\n\t\r\0\x1f\x7f", 6), std::string("\n\t\r\0\x1f\x7f", 6)},
        {"Grüße €", "Grüße €"},
        {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
        // Not UTF-8: a stray continuation byte, a cut sequence, an overlong
        // slash, a surrogate, a code point past U+10FFFF.
        {"a\x80z", "a\xef\xbf\xbdz"},
        {"a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        // C1 and bidirectional controls arrive as themselves, escaped.
        {"\xc2\x9b\xe2\x80\xae\xe2\x81\xa9\xe2\x80\xa8",
         "\xc2\x9b\xe2\x80\xae\xe2\x81\xa9\xe2\x80\xa8"},
    };
    for (const auto& [text, decoded] : cases) {
        const auto json = JsonString(text);
        // parse() throws on anything that is not valid JSON, so this checks the quoting and
        // escaping as well as the content.
        EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), decoded) << json;
        EXPECT_TRUE(std::all_of(json.begin(), json.end(), [](char c) {
            // Where char is signed, a byte from 0x80 up is negative and would fail the comparison
            // with 0x20, so UTF-8 letters need the cast.
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0x20 && byte != 0x7F;
        })) << json;
    }
}

#ifdef _WIN32
// Standard input or output on a pipe that its owner set to PIPE_NOWAIT,
// read while it is often empty or written while it is often full: every
// byte arrives, with no error.
TEST(FileStreamBuffer, WaitsOnAPipeThatDoesNotWait) {
    // 48890 bytes in all, about twelve times the 4096 asked for as the pipe's size, so the data
    // cannot go through in one piece.
    std::string sent;
    for (int i = 0; i < 5000; ++i) {
        sent += "line " + std::to_string(i) + "\n";
    }
    for (const bool reading : {true, false}) {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 4096));
        // Only our end is set not to wait; the other keeps its blocking calls and needs no
        // retries.
        const HANDLE ours = reading ? readEnd : writeEnd;
        const HANDLE theirs = reading ? writeEnd : readEnd;
        DWORD noWait = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        if (!SetNamedPipeHandleState(ours, &noWait, nullptr, nullptr)) {
            GTEST_SKIP() << "this system has no PIPE_NOWAIT";
        }
        // The descriptor takes over the handle, so _close below closes both and ours gets no
        // CloseHandle. _O_BINARY keeps line ends from being translated, which would change the
        // bytes counted.
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(ours),
                                               (reading ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
        ASSERT_GE(descriptor, 0);
        std::string received;
        // The other end, slow.
        std::thread peer([&] {
            char chunk[512];
            DWORD count = 0;
            // Moves on by what WriteFile reports as written, not by what was asked for.
            for (std::size_t at = 0; reading && at < sent.size(); at += count) {
                const auto size = static_cast<DWORD>(std::min<std::size_t>(1000, sent.size() - at));
                if (!WriteFile(theirs, sent.data() + at, size, &count, nullptr)) {
                    break;
                }
                // The pause lets our end find the pipe empty; in the other direction it lets the
                // pipe fill up.
                Sleep(1);
            }
            // Ends when ReadFile fails because the writing end has been closed and everything in
            // the pipe has been read.
            while (!reading && ReadFile(theirs, chunk, sizeof chunk, &count, nullptr) &&
                   count > 0) {
                received.append(chunk, count);
                Sleep(1);
            }
            // When we are reading, this is what ends the input; with the handle left open our end
            // could not tell an empty pipe from a finished one.
            CloseHandle(theirs);
        });
        {
            // The inner scope makes the buffer go before the descriptor it works on is closed.
            FileStreamBuffer buffer(descriptor);
            if (reading) {
                std::istream in(&buffer);
                received.assign(std::istreambuf_iterator<char>(in), {});
            } else {
                std::ostream out(&buffer);
                // The flush pushes everything out here, so the state of the stream and error()
                // below speak for all of the data.
                out << sent << std::flush;
                EXPECT_TRUE(out);
            }
            // An empty or full pipe must not be recorded as an error. From the start of the thread
            // to its join the checks do not return early: leaving the test then would destroy a
            // joinable std::thread, which ends the program.
            EXPECT_EQ(buffer.error(), 0) << (reading ? "reading" : "writing");
        }
        // Must come before the join. When we are writing, the peer reads until this end is closed,
        // so joining first would wait forever.
        _close(descriptor);
        peer.join();
        EXPECT_EQ(received.size(), sent.size()) << (reading ? "reading" : "writing");
        // Compared inside EXPECT_TRUE, so that a failure does not print both texts in full.
        EXPECT_TRUE(received == sent) << (reading ? "reading" : "writing");
    }
}
#endif

} // namespace
} // namespace tallyvane
