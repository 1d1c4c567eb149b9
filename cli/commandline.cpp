#include "commandline.h"

#include "calculator/calculation.h"
#include "calculator/json/jsonstring.h"
#include "calculator/json/requestjson.h"
#include "calculator/json/requestoptions.h"
#include "calculator/version.h"
#include "filestreambuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace tallyvane {
namespace {

constexpr std::string_view kUsage =
    "Usage: tallyvane-cli [--vocation NAME] [--promotion yes|no] [--magic START:END]\n"
    "         [--fist START:END] [--sword START:END] [--shielding START:END]\n"
    "         [--distance START:END] [--level START:END] [--json]\n"
    "       tallyvane-cli --batch\n"
    "       tallyvane-cli --help | --version\n";

constexpr std::string_view kHelp =
    "Works out the calculator window's figures for one request.\n"
    "\n"
    "  --vocation NAME        Knight, Paladin, Sorcerer or Druid (any letter case)\n"
    "  --promotion yes|no     whether the character is promoted\n"
    "  --magic START:END      magic level\n"
    "  --fist START:END       fist fighting\n"
    "  --sword START:END      sword, club and axe fighting\n"
    "  --shielding START:END  shielding\n"
    "  --distance START:END   distance fighting\n"
    "  --level START:END      character level, for the experience between them\n"
    "  --json                 print one JSON object instead of one line a figure\n"
    "  --batch                answer JSON requests, one a line, from standard\n"
    "                         input, with one JSON line each\n"
    "  --help                 show this help\n"
    "  --version              show the version\n"
    "  --                     end of the options\n"
    "\n"
    "What is left out keeps the window's initial value: Knight, promoted, magic\n"
    "0:0, skills 10:10, level 1:2. Durations are hours:minutes. Exit status: 0\n"
    "on success, 1 for a limit warning, 2 for a value that cannot be worked out,\n"
    "64 for a usage error, 74 when the answer cannot be written. Where there is\n"
    "SIGPIPE, a reader that closes the pipe ends the program by it, as any filter.\n";

constexpr std::string_view kCopyright =
    "Copyright (C) 2026 The Tallyvane developers\n"
    "License Expat: the MIT licence <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view kPrefix = "tallyvane-cli: ";

struct UsageError {
    std::string what;
    std::string field{};
};

enum class Action { Calculate, Batch, Help, Version };

struct Parsed {
    Action action = Action::Calculate;
    bool json = false;
    bool requestOptions = false;
    CalculationRequest request;
};

// Whether --json is among the options, so that even a usage error found
// before it is answered as JSON.
bool AsksForJson(std::span<const std::string_view> arguments) {
    for (const auto argument : arguments) {
        if (argument == "--") {
            return false;
        }
        if (argument == "--json") {
            return true;
        }
    }
    return false;
}

Parsed Parse(std::span<const std::string_view> arguments) {
    Parsed parsed{.request = InitialRequest()};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (optionsEnded || !option.starts_with("-") || option == "-") {
            throw UsageError{"unexpected argument " + EchoedText(option)};
        }
        if (option == "--") {
            optionsEnded = true;
            continue;
        }
        if (option == "-h") {
            option = "--help";
        }
        if (!option.starts_with("--")) {
            throw UsageError{"unexpected argument " + EchoedText(option)};
        }
        // --name=value or --name value; a value may start with "-".
        std::optional<std::string_view> value;
        if (const auto equals = option.find('='); equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        const std::string_view name = option.substr(2);
        if (name == "help" || name == "version" || name == "json" || name == "batch") {
            if (value) {
                throw UsageError{std::string(option) + " takes no value"};
            }
            if (name == "help" || name == "version") {
                parsed.action = name == "help" ? Action::Help : Action::Version;
                return parsed;
            }
            if (name == "json") {
                parsed.json = true;
            } else {
                parsed.action = Action::Batch;
            }
            continue;
        }
        if (!IsRequestOption(name)) {
            throw UsageError{"unknown option " + EchoedText(option)};
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                throw UsageError{std::string(option) + " needs a value", std::string(name)};
            }
            value = arguments[++i];
        }
        if (auto error = ApplyOption(parsed.request, name, *value, "--")) {
            throw UsageError{std::move(error->text), std::move(error->field)};
        }
        parsed.requestOptions = true;
    }
    if (parsed.action == Action::Batch && parsed.requestOptions) {
        throw UsageError{"--batch takes every request from standard input"};
    }
    return parsed;
}

void PrintLines(const CalculationOutcome& outcome, std::ostream& out) {
    for (const auto& output : kOutputs) {
        if (const auto& text = outcome.result.texts[output.output]) {
            out << output.label << ": " << *text << '\n';
        }
    }
}

// Flushes out and tells whether everything written to it arrived.
bool Delivered(std::ostream& out) {
    out.flush();
    return static_cast<bool>(out);
}

int WriteError(std::ostream& out, std::ostream& err) {
    err << kPrefix << "write error: " << StreamFailure(out) << '\n';
    err.flush();
    return kExitIoError;
}

// Lines of a stream, each cut to kMaxBatchLine bytes, read a buffered chunk at
// a time: only what has arrived is taken, so a co-process is answered as soon
// as its line is in, and a long run of requests is scanned, not copied byte
// by byte.
class BatchLines {
public:
    explicit BatchLines(std::streambuf& input) : m_input(input) {}

    // The next line without its newline, and whether bytes beyond the limit
    // were dropped from it. False at the end of the input, with nothing read.
    bool Next(std::string& line, bool& tooLong) {
        line.clear();
        tooLong = false;
        // The first line may carry a byte-order mark that is not its own.
        const std::size_t limit = kMaxBatchLine + (m_first ? kByteOrderMark.size() : 0);
        bool any = false;
        while (true) {
            if (m_begin == m_end && !Refill()) {
                return any && Finish(line, tooLong);
            }
            any = true;
            const char* start = m_chunk.data() + m_begin;
            const std::size_t available = m_end - m_begin;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
            const std::size_t length =
                newline ? static_cast<std::size_t>(newline - start) : available;
            const std::size_t room = limit - line.size();
            line.append(start, std::min(length, room));
            tooLong = tooLong || length > room;
            m_begin += length;
            if (newline) {
                ++m_begin;
                return Finish(line, tooLong);
            }
        }
    }

    // Whether more input is at hand without waiting for it.
    bool Buffered() const { return m_begin < m_end || m_input.in_avail() > 0; }

private:
    // Windows editors, and some redirections on Windows, start a UTF-8
    // text with a byte-order mark. Anywhere else it is part of the request.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    bool Finish(std::string& line, bool& tooLong) {
        if (m_first) {
            m_first = false;
            if (line.starts_with(kByteOrderMark)) {
                line.erase(0, kByteOrderMark.size());
            } else if (line.size() > kMaxBatchLine) {
                line.resize(kMaxBatchLine);
                tooLong = true;
            }
        }
        return true;
    }

    // Waits for input only when none is buffered, then takes all there is.
    bool Refill() {
        if (m_input.sgetc() == std::streambuf::traits_type::eof()) {
            return false;
        }
        const auto buffered = std::max<std::streamsize>(m_input.in_avail(), 1);
        const auto wanted = std::min<std::streamsize>(buffered, m_chunk.size());
        m_begin = 0;
        m_end = static_cast<std::size_t>(m_input.sgetn(m_chunk.data(), wanted));
        return m_end > 0;
    }

    std::streambuf& m_input;
    std::array<char, 65536> m_chunk{};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_first = true;
};

// One JSON answer a line, so that a program feeding the lines can read
// every answer before it sends the next request.
int RunBatch(std::istream& in, std::ostream& out, std::ostream& err) {
    BatchLines lines(*in.rdbuf());
    std::string line;
    line.reserve(1024);
    bool tooLong = false;
    for (std::size_t number = 1; lines.Next(line, tooLong); ++number) {
        const bool blank = std::all_of(line.begin(), line.end(),
                                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (blank && !tooLong) {
            continue;
        }
        if (tooLong) {
            out << RequestErrorJson(
                {"a request line longer than " + std::to_string(kMaxBatchLine) + " bytes"}, {},
                number);
        } else {
            out << AnswerJson(line, number);
        }
        out << '\n';
        // Flushed before the program could wait for more input: the writer
        // of the requests always has every answer to what it sent, and
        // requests that came in together cost one write, not one each.
        if (!lines.Buffered() && !Delivered(out)) {
            return WriteError(out, err);
        }
    }
    if (!Delivered(out)) {
        return WriteError(out, err);
    }
    if (const auto* buffer = dynamic_cast<const FileStreamBuffer*>(in.rdbuf());
        buffer && buffer->error() != 0) {
        err << kPrefix << "read error: " << StreamFailure(in) << '\n';
        return kExitIoError;
    }
    return 0;
}

} // namespace

int RunCommandLine(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    Parsed parsed;
    try {
        parsed = Parse(arguments);
    } catch (UsageError& error) {
        if (AsksForJson(arguments)) {
            out << RequestErrorJson({std::move(error.what), std::move(error.field)}) << '\n';
            return Delivered(out) ? kExitUsage : WriteError(out, err);
        }
        err << kPrefix << error.what << '\n'
            << kPrefix << "try 'tallyvane-cli --help' for more information\n";
        return kExitUsage;
    }
    switch (parsed.action) {
    case Action::Help:
        out << kUsage << '\n' << kHelp;
        return Delivered(out) ? 0 : WriteError(out, err);
    case Action::Version:
        out << "tallyvane-cli (" << kProductName << ") " << kVersion << '\n' << kCopyright;
        return Delivered(out) ? 0 : WriteError(out, err);
    case Action::Batch:
        return RunBatch(in, out, err);
    case Action::Calculate:
        break;
    }

    const CalculationOutcome outcome = Calculate(parsed.request);
    if (parsed.json) {
        out << OutcomeJson(outcome) << '\n';
    } else {
        PrintLines(outcome, out);
    }
    if (!Delivered(out)) {
        return WriteError(out, err);
    }
    if (!outcome.message) {
        return 0;
    }
    // Under --json the message is in the object already.
    if (!parsed.json) {
        err << kPrefix << outcome.message->text << '\n';
    }
    return outcome.message->kind == MessageKind::LimitWarning ? kExitLimitWarning
                                                              : kExitGeneralError;
}

} // namespace tallyvane
