#pragma once

#include "cli/commandline.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane {

// What one run of tallyvane-cli's entry point gave: its exit status and
// everything it wrote to standard output and to standard error.
struct Run {
    int status;
    std::string out, err;
};

inline Run RunCli(const std::vector<std::string>& arguments, const std::string& input = "") {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunCommandLine(views, in, out, err);
    return {status, out.str(), err.str()};
}

// The command line as a shell would take it, for a failing case's message.
inline std::string Describe(const std::vector<std::string>& arguments) {
    std::string text = "tallyvane-cli";
    for (const auto& argument : arguments) {
        text += " '" + argument + "'";
    }
    return text;
}

// The answers of a --batch run, one JSON object a line.
inline std::vector<nlohmann::json> AnswerLines(const std::string& out) {
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(nlohmann::json::parse(line));
    }
    return answers;
}

} // namespace tallyvane
