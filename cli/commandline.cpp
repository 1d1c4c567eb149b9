#include "commandline.h"

#include "calculator/calculation.h"
#include "calculator/messages.h"
#include "calculator/profiles.h"
#include "calculator/version.h"
#include "jsontext.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace tallyvane {
namespace {

constexpr std::string_view kUsage =
    "Usage: tallyvane-cli [--vocation NAME] [--promotion yes|no] [--magic START:END]\n"
    "                     [--fist START:END] [--sword START:END] [--shielding START:END]\n"
    "                     [--distance START:END] [--level START:END] [--json]\n"
    "       tallyvane-cli --help | --version\n";

constexpr std::string_view kHelp =
    "Works out the calculator window's figures for one request.\n"
    "\n"
    "  --vocation NAME         Knight, Paladin, Sorcerer or Druid (any letter case)\n"
    "  --promotion yes|no      whether the character is promoted\n"
    "  --magic START:END       magic level\n"
    "  --fist START:END        fist fighting\n"
    "  --sword START:END       sword, club and axe fighting\n"
    "  --shielding START:END   shielding\n"
    "  --distance START:END    distance fighting\n"
    "  --level START:END       character level, for the experience between them\n"
    "  --json                  print one JSON object instead of one line per figure\n"
    "  --help                  show this help\n"
    "  --version               show the version\n"
    "\n"
    "What is left out keeps the window's initial value: Knight, promoted, magic\n"
    "0:0, skills 10:10, level 1:2. Exit status: 0 on success, 1 for a limit\n"
    "warning, 2 for a value that cannot be worked out, 64 for a usage error.\n";

struct UsageError {
    std::string what;
};

struct Range {
    std::string_view option;
    std::string* start;
    std::string* end;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string Quoted(std::string_view text) {
    return JsonString(text);
}

void SetVocation(CalculationRequest& request, std::string_view value) {
    for (const auto vocation : kVocations) {
        if (EqualsIgnoringCase(value, vocation)) {
            request.vocation = vocation;
            return;
        }
    }
    throw UsageError{"--vocation takes Knight, Paladin, Sorcerer or Druid, not " + Quoted(value)};
}

void SetPromotion(CalculationRequest& request, std::string_view value) {
    if (EqualsIgnoringCase(value, "yes") || EqualsIgnoringCase(value, "no")) {
        request.promotionNo = EqualsIgnoringCase(value, "no");
        return;
    }
    throw UsageError{"--promotion takes yes or no, not " + Quoted(value)};
}

// The two texts go to the calculation as typed; only the colon between them
// is the command line's own.
void SetRange(const Range& range, std::string_view value) {
    const auto colon = value.find(':');
    if (colon == std::string_view::npos || value.find(':', colon + 1) != std::string_view::npos) {
        throw UsageError{std::string(range.option) + " takes START:END, not " + Quoted(value)};
    }
    *range.start = std::string(value.substr(0, colon));
    *range.end = std::string(value.substr(colon + 1));
}

enum class Action { Calculate, Help, Version };

struct Parsed {
    Action action = Action::Calculate;
    bool json = false;
    CalculationRequest request;
};

Parsed Parse(std::span<const std::string_view> arguments) {
    Parsed parsed{.request = InitialRequest()};
    auto& r = parsed.request;
    const std::array<Range, 6> ranges = {{
        {"--magic", &r.magStart, &r.magEnd},
        {"--fist", &r.skillStart[0], &r.skillEnd[0]},
        {"--sword", &r.skillStart[1], &r.skillEnd[1]},
        {"--shielding", &r.skillStart[2], &r.skillEnd[2]},
        {"--distance", &r.distStart, &r.distEnd},
        {"--level", &r.expStart, &r.expEnd},
    }};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (option == "--help" || option == "-h") {
            parsed.action = Action::Help;
            return parsed;
        }
        if (option == "--version") {
            parsed.action = Action::Version;
            return parsed;
        }
        if (option == "--json") {
            parsed.json = true;
            continue;
        }
        if (!option.starts_with("--")) {
            throw UsageError{"unexpected argument " + Quoted(option)};
        }
        // --name=value or --name value; a value may start with "-".
        std::optional<std::string_view> value;
        if (const auto equals = option.find('='); equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        if (option == "--json") {
            throw UsageError{"--json takes no value"};
        }
        const auto range = std::find_if(ranges.begin(), ranges.end(),
                                        [&](const Range& x) { return x.option == option; });
        if (range == ranges.end() && option != "--vocation" && option != "--promotion") {
            throw UsageError{"unknown option " + Quoted(option)};
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                throw UsageError{std::string(option) + " needs a value"};
            }
            value = arguments[++i];
        }
        if (range != ranges.end()) {
            SetRange(*range, *value);
        } else if (option == "--vocation") {
            SetVocation(r, *value);
        } else {
            SetPromotion(r, *value);
        }
    }
    return parsed;
}

void PrintJson(const CalculationOutcome& outcome, std::ostream& out) {
    out << "{\"outputs\":{";
    const char* separator = "";
    for (const auto& output : kOutputs) {
        if (const auto& text = output.text(outcome.result)) {
            out << separator << JsonString(output.key) << ':' << JsonString(*text);
            separator = ",";
        }
    }
    out << "},\"message\":";
    if (const auto& message = outcome.message) {
        out << "{\"text\":" << JsonString(message->text)
            << ",\"title\":" << JsonString(message->title.value_or(ApplicationTitle))
            << ",\"style\":"
            << JsonString(message->style == MessageStyle::Warning ? "Warning" : "Plain") << '}';
    } else {
        out << "null";
    }
    out << "}\n";
}

void PrintLines(const CalculationOutcome& outcome, std::ostream& out) {
    for (const auto& output : kOutputs) {
        if (const auto& text = output.text(outcome.result)) {
            out << output.label << ": " << *text << '\n';
        }
    }
}

} // namespace

int RunCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err) {
    Parsed parsed;
    try {
        parsed = Parse(arguments);
    } catch (const UsageError& error) {
        err << "tallyvane-cli: " << error.what << '\n' << kUsage;
        return kExitUsage;
    }
    switch (parsed.action) {
    case Action::Help:
        out << kUsage << '\n' << kHelp;
        return 0;
    case Action::Version:
        out << "tallyvane-cli " << kVersion << '\n';
        return 0;
    case Action::Calculate:
        break;
    }

    const CalculationOutcome outcome = Calculate(parsed.request);
    if (parsed.json) {
        PrintJson(outcome, out);
    } else {
        PrintLines(outcome, out);
    }
    out.flush();
    if (!outcome.message) {
        return 0;
    }
    err << outcome.message->text << '\n';
    return *outcome.message == GeneralError() ? kExitGeneralError : kExitLimitWarning;
}

} // namespace tallyvane
