#pragma once

#include "calculator/request.h"

#include <array>
#include <string_view>

namespace tallyvane {

// What an option of tallyvane-cli does when it is given.
enum class OptionAction {
    Request, // sets the options' part of the request (ApplyOption)
    Json,    // answers with one JSON object
    Levels,  // lists the plan, level by level, after the figures
    Batch,   // answers JSON requests from standard input
    Help,    // shows the usage and the options, at once
    Version, // shows the version, at once
};

// One option of tallyvane-cli: its name after the two dashes, a one-letter
// alias after one dash (none when empty), the name of its value in the usage
// (none taken when empty), what it does, and its line in --help.
struct CommandOption {
    std::string_view name;
    std::string_view alias;
    std::string_view value;
    OptionAction action;
    std::string_view help;
};

// Every option, in the order of the usage and of --help. Parsing and help
// both read this table, so that no option is taken that --help does not
// show, and none shown that is not taken.
// clang-format off
inline constexpr std::array<CommandOption, 13> kCommandOptions = {{
    {kVocationChoice.option, "", "NAME", OptionAction::Request,
     "Knight, Paladin, Sorcerer or Druid (any letter case)"},
    {kPromotionNoChoice.option, "", "yes|no", OptionAction::Request,
     "whether the character is promoted"},
    {kRanges[Range::Magic].option, "", "START:END[:PERCENT]", OptionAction::Request, "magic level"},
    {kRanges[Range::Fist].option, "", "START:END[:PERCENT]", OptionAction::Request, "fist fighting"},
    {kRanges[Range::Sword].option, "", "START:END[:PERCENT]", OptionAction::Request,
     "sword, club and axe fighting"},
    {kRanges[Range::Shielding].option, "", "START:END[:PERCENT]", OptionAction::Request, "shielding"},
    {kRanges[Range::Distance].option, "", "START:END[:PERCENT]", OptionAction::Request,
     "distance fighting"},
    {kRanges[Range::Level].option, "", "START:END[:PERCENT]", OptionAction::Request,
     "character level, for the experience between them"},
    {"levels", "", "", OptionAction::Levels,
     "after the figures, list every counted level of each range: its amount, the running "
     "total and its time; with --json, as \"levels\", as in --batch for a request with "
     "\"levels\": true"},
    {"json", "", "", OptionAction::Json, "print one JSON object instead of one line a figure"},
    {"batch", "", "", OptionAction::Batch,
     "answer JSON requests, one a line, from standard input, with one JSON line each"},
    {"help", "h", "", OptionAction::Help, "show this help"},
    {"version", "", "", OptionAction::Version, "show the version"},
}};
// clang-format on

} // namespace tallyvane
