// Feeds tallyvane-cli arbitrary argument vectors: whatever is passed, it
// answers with one of its exit statuses, prints nothing on a usage error,
// and with --json prints valid JSON. Input that starts with "B\n" is fed
// to --batch instead: every line that is not blank gets one valid JSON
// answer, and the batch ends with status 0.
//
// Input: the arguments, separated by NUL bytes, or "B\n" and batch lines.
#include "cli/commandline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Prints the broken property and aborts, so that libFuzzer keeps the input that caused it.
void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

// Counts the requests in the input independently of the command line code, then compares that with
// the number of answers printed.
void FuzzBatch(std::string_view input) {
    const std::vector<std::string_view> arguments = {"--batch"};
    // Braces are needed here: with parentheses this line would declare a function.
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    Check(tallyvane::RunCommandLine(arguments, in, out, err) == 0, "a batch failed");
    Check(err.str().empty(), "a batch wrote to standard error");
    std::size_t requests = 0;
    // Running up to and including input.size() also visits the piece after a final newline, which
    // is empty and adds nothing. "a\n\nb" gives the pieces "a", "" and "b", so two requests.
    for (std::size_t start = 0; start <= input.size();) {
        auto end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end;
        const auto line = input.substr(start, end - start);
        // The comparison adds 0 or 1. Blank means only spaces, tabs and carriage returns, so a
        // line with a form feed counts as a request.
        requests += line.find_first_not_of(" \t\r") != std::string_view::npos;
        start = end + 1;
    }
    std::istringstream answers(out.str());
    std::size_t answered = 0;
    for (std::string answer; std::getline(answers, answer); ++answered) {
        // With exceptions turned off, bad JSON comes back as a discarded value. An empty answer
        // line is discarded too, and contains is false for anything but an object.
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        Check(!json.is_discarded() && json.contains("status"), "a batch answer is not JSON");
    }
    Check(answered == requests, "a batch line without exactly one answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (rest.starts_with("B\n")) {
        FuzzBatch(rest.substr(2));
        return 0;
    }
    // The arguments are views into the fuzzer's buffer, which stays valid for the whole call. Two
    // NULs in a row give an empty argument, while a NUL at the very end adds none.
    std::vector<std::string_view> arguments;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        arguments.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    // Standard input is empty, so a --batch that turns up among these arguments has no lines to
    // answer.
    std::istringstream in;
    std::ostringstream out, err;
    const int status = tallyvane::RunCommandLine(arguments, in, out, err);

    Check(status == 0 || status == tallyvane::kExitLimitWarning ||
              status == tallyvane::kExitGeneralError || status == tallyvane::kExitUsage,
          "an exit status of its own");
    // A usage error takes one of two forms, told apart by standard output: a prefixed reason on
    // standard error, or a single JSON text with standard error left empty.
    if (status == tallyvane::kExitUsage) {
        if (out.str().empty()) {
            Check(err.str().starts_with("tallyvane-cli: "), "a usage error without its reason");
        } else {
            Check(nlohmann::json::accept(out.str()) && err.str().empty(),
                  "a usage error under --json is not one JSON object alone");
        }
        return 0;
    }
    // Matches whole arguments at any position, so "--json=1" does not count as "--json".
    const auto flag = [&](std::string_view name) {
        return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
    };
    // With --help, -h or --version beside --json, the run is not held to printing JSON and falls
    // to the next branch instead.
    if (flag("--json") && !flag("--help") && !flag("-h") && !flag("--version") &&
        !flag("--batch")) {
        Check(nlohmann::json::accept(out.str()), "--json printed invalid JSON");
        Check(err.str().empty(), "--json also wrote to standard error");
    } else if (!flag("--batch")) {
        // Comparing the two truth values checks both directions: success must be silent on
        // standard error, and failure must say something there.
        Check((status == 0) == err.str().empty(), "a message without a failing status");
    }
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
        Check(line.starts_with("tallyvane-cli: "), "a line on standard error without the prefix");
    }
    return 0;
}
