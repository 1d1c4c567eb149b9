// Feeds tallyvane-cli arbitrary argument vectors: whatever is passed, it
// answers with one of its exit statuses, prints nothing on a usage error,
// and with --json prints valid JSON. Input that starts with "B\n" is fed
// to --batch instead: every line gets one valid JSON answer as the program
// counts them, and the batch ends with status 0. The JSON reader's verdict
// on each line, and on the whole batch input as one text, is held against
// nlohmann::json's.
//
// Input: the arguments, separated by NUL bytes, or "B\n" and batch lines.
#include "calculator/json/jsonobject.h"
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What nlohmann::json makes of a text, from its SAX events.
class Verdict : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Verdict(std::string_view text) {
        m_read = nlohmann::json::sax_parse(text.begin(), text.end(), this);
    }

    // Whether the text is one JSON value with nothing after it.
    bool read() const { return m_read; }
    // Whether it was refused for a number beyond a double's range alone.
    bool numberTooLarge() const { return m_numberTooLarge; }
    bool object() const { return m_object; }
    // Containers within each other, the outermost counted.
    int depth() const { return m_deepest; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        m_numberTooLarge = error.id == 406;
        return false;
    }

private:
    bool Value() {
        m_any = true;
        return true;
    }
    bool Open(bool object) {
        m_object = m_object || (!m_any && object);
        m_any = true;
        m_deepest = std::max(m_deepest, ++m_depth);
        return true;
    }
    bool Close() {
        --m_depth;
        return true;
    }

    bool m_read = false;
    bool m_numberTooLarge = false;
    bool m_object = false;
    bool m_any = false;
    int m_depth = 0;
    int m_deepest = 0;
};

// Whether the JSON reader takes text as one object where nlohmann::json
// does. They legitimately differ where the reader is stricter, as RFC 8259
// allows it to be:
//  - a byte-order mark: nlohmann::json skips one opening the text, the
//    reader refuses it (the batch skips one opening its input, before any
//    line reaches the reader);
//  - a NUL byte: nlohmann::json takes one as the end of the text, the
//    reader as the byte it is, which JSON allows nowhere;
//  - nesting: the reader refuses containers more than kJsonDepthLimit
//    deep, the outermost object counted, where nlohmann::json has no limit.
// Where nlohmann::json refuses a number beyond a double's range, the reader,
// which never converts one, reads on: the text decides nothing then.
// Repeated keys are taken by both; refusing them is the request's part.
// Returns whether the reader took the text.
bool CheckReader(std::string_view text) {
    std::vector<tallyvane::JsonMember> members;
    const bool taken = !tallyvane::ReadJsonObject(text, members).has_value();
    const Verdict verdict(text);
    if (text.starts_with(kByteOrderMark)) {
        Check(!taken, "the JSON reader took a byte-order mark");
    } else if (text.find('\0') != std::string_view::npos) {
        Check(!taken, "the JSON reader took a NUL byte");
    } else if (!verdict.numberTooLarge()) {
        const bool expected =
            verdict.read() && verdict.object() && verdict.depth() <= tallyvane::kJsonDepthLimit;
        Check(taken == expected, taken ? "the JSON reader took what nlohmann::json refuses"
                                       : "the JSON reader refused what nlohmann::json takes");
    }
    return taken;
}

void FuzzBatch(std::string_view input) {
    const std::vector<std::string_view> arguments = {"--batch"};
    std::istringstream in{std::string(input)};
    std::ostringstream out, err;
    Check(tallyvane::RunCommandLine(arguments, in, out, err) == 0, "a batch failed");
    Check(err.str().empty(), "a batch wrote to standard error");
    CheckReader(input);

    std::istringstream answers(out.str());
    std::string answer;
    const auto next = [&](const char* what) {
        Check(static_cast<bool>(std::getline(answers, answer)), what);
        const auto json = nlohmann::json::parse(answer, nullptr, false);
        Check(!json.is_discarded() && json.contains("status"), "a batch answer is not JSON");
        return json;
    };
    // Lines as the program reads them: after a byte-order mark that opens
    // the input, each up to a newline; every one answered but a blank one
    // within the limit.
    std::string_view lines = input;
    if (lines.starts_with(kByteOrderMark)) {
        lines.remove_prefix(kByteOrderMark.size());
    }
    for (std::size_t start = 0; start < lines.size();) {
        auto end = lines.find('\n', start);
        end = end == std::string_view::npos ? lines.size() : end;
        const auto line = lines.substr(start, end - start);
        start = end + 1;
        const bool tooLong = line.size() > tallyvane::kMaxBatchLine;
        if (!tooLong && line.find_first_not_of(" \t\r") == std::string_view::npos) {
            continue;
        }
        auto json = next("a batch line without an answer");
        const bool taken = CheckReader(line);
        if (tooLong || !taken) {
            Check(json["status"] == "error" && json["message"]["code"] == "usage",
                  "a line the batch cannot read is not answered as a usage error");
        }
    }
    Check(!std::getline(answers, answer), "a batch answer without a line");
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
