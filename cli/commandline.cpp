#include "commandline.h"

#include "calculator/calculation.h"
#include "calculator/json/jsonstring.h"
#include "calculator/json/planjson.h"
#include "calculator/json/requestjson.h"
#include "calculator/json/requestoptions.h"
#include "calculator/version.h"
#include "commandoptions.h"
#include "filestreambuffer.h"
#include "plantable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace tallyvane {
namespace {

constexpr std::string_view kCopyright =
    "Copyright (C) 2026 The Tallyvane developers\n"
    "License Expat: the MIT licence <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view kPrefix = "tallyvane-cli: ";

struct UsageError {
    std::string what;
    std::string field{};
    std::string_view code = RequestError::kUsageCode;
};

constexpr std::size_t kLineWidth = 79;

// Appends word to the last of lines after a space, or on a new line
// starting with indent spaces where the last would grow past kLineWidth.
void AppendWord(std::string& lines, std::string_view word, std::size_t indent) {
    const std::size_t lineStart = lines.rfind('\n') + 1; // 0 when there is none
    const std::size_t column = lines.size() - lineStart;
    if (column > indent && column + 1 + word.size() > kLineWidth) {
        lines += '\n';
        lines.append(indent, ' ');
    } else if (column > indent) {
        lines += ' ';
    }
    lines += word;
}

// The same for each word of text.
void AppendWrapped(std::string& lines, std::string_view text, std::size_t indent) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t space = std::min(text.find(' ', start), text.size());
        AppendWord(lines, text.substr(start, space - start), indent);
        start = space + 1;
    }
}

// "--fist START:END[:PERCENT]", as the usage writes an option.
std::string UsageSpelling(const CommandOption& option) {
    std::string spelling = "--" + std::string(option.name);
    if (!option.value.empty()) {
        spelling += ' ';
        spelling += option.value;
    }
    return spelling;
}

// The same with its alias, "--help, -h", as the options' table writes it.
std::string OptionSpelling(const CommandOption& option) {
    std::string spelling = UsageSpelling(option);
    if (!option.alias.empty()) {
        spelling += ", -";
        spelling += option.alias;
    }
    return spelling;
}

// The usage, the options' table and what they all share.
std::string Help() {
    std::string text = "Usage: tallyvane-cli";
    std::string batch, shows;
    for (const auto& option : kCommandOptions) {
        const std::string spelling = UsageSpelling(option);
        switch (option.action) {
        case OptionAction::Request:
        case OptionAction::Levels:
        case OptionAction::Json:
            AppendWord(text, '[' + spelling + ']', 9);
            break;
        case OptionAction::Batch:
            batch += "\n       tallyvane-cli " + spelling;
            break;
        case OptionAction::Help:
        case OptionAction::Version:
            shows += (shows.empty() ? "\n       tallyvane-cli " : " | ") + spelling;
            break;
        }
    }
    text += batch + shows + "\n\nWorks out the calculator window's figures for one request.\n\n";
    std::size_t width = 2; // "--", the end of the options
    for (const auto& option : kCommandOptions) {
        width = std::max(width, OptionSpelling(option).size());
    }
    const std::size_t indent = 2 + width + 2;
    const auto appendRow = [&](const std::string& spelling, std::string_view help) {
        text += "  " + spelling;
        text.append(indent - 2 - spelling.size(), ' ');
        AppendWrapped(text, help, indent);
        text += '\n';
    };
    for (const auto& option : kCommandOptions) {
        appendRow(OptionSpelling(option), option.help);
    }
    appendRow("--", "end of the options");
    text += '\n';
    AppendWrapped(text,
                  "What is left out keeps the window's initial value: Knight, promoted, magic "
                  "0:0, skills 10:10, level 1:2. Each option may be given once. Durations are "
                  "hours:minutes. Exit status: 0 on success, " +
                      std::to_string(kExitLimitWarning) + " for a limit warning, " +
                      std::to_string(kExitGeneralError) +
                      " for a value that cannot be worked out, " + std::to_string(kExitUsage) +
                      " for a usage error, " + std::to_string(kExitIoError) +
                      " when the answer cannot be written. Where there is SIGPIPE, a reader "
                      "that closes the pipe ends the program by it, as any filter.",
                  0);
    text += "\n\n";
    AppendWrapped(text,
                  "PERCENT is the share of the START level already done, from 0 to below 100 "
                  "with at most 2 decimals (37.5), for a whole START: the first level then "
                  "costs what is left of it, rounded up. A plan lists at most " +
                      std::to_string(kMostPlannedLevels) +
                      " levels a range, in 64 bits, so also past where a figure ends in the "
                      "general error.",
                  0);
    return text + '\n';
}

struct Parsed {
    OptionAction action = OptionAction::Request;
    bool json = false;
    bool levels = false;
    bool requestOptions = false;
    CalculationRequest request;
};

bool IsJsonOption(std::string_view argument) {
    return argument.starts_with("--") &&
           std::any_of(kCommandOptions.begin(), kCommandOptions.end(), [&](const auto& option) {
               return option.action == OptionAction::Json && argument.substr(2) == option.name;
           });
}

// Whether --json is among the options, so that even a usage error found
// before it is answered as JSON.
bool AsksForJson(std::span<const std::string_view> arguments) {
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    return std::any_of(arguments.begin(), end, IsJsonOption);
}

// The option an argument names, --name or --name=value or -alias, and the
// value after its equals sign; none when it is not an option.
const CommandOption* FindOption(std::string_view argument, std::optional<std::string_view>& value) {
    value.reset();
    if (argument.starts_with("--")) {
        std::string_view name = argument.substr(2);
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto found =
            std::find_if(kCommandOptions.begin(), kCommandOptions.end(),
                         [&](const CommandOption& option) { return option.name == name; });
        if (found == kCommandOptions.end()) {
            throw UsageError{"unknown option " + EchoedText(argument.substr(0, 2 + name.size()))};
        }
        return &*found;
    }
    const auto found = std::find_if(
        kCommandOptions.begin(), kCommandOptions.end(), [&](const CommandOption& option) {
            return !option.alias.empty() && argument == "-" + std::string(option.alias);
        });
    return found == kCommandOptions.end() ? nullptr : &*found;
}

Parsed Parse(std::span<const std::string_view> arguments) {
    Parsed parsed{.request = InitialRequest()};
    bool optionsEnded = false;
    std::array<bool, kCommandOptions.size()> given{};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string_view> value;
        const CommandOption* option = optionsEnded ? nullptr : FindOption(argument, value);
        if (option == nullptr) {
            throw UsageError{"unexpected argument " + EchoedText(argument)};
        }
        const std::string name = "--" + std::string(option->name);
        const std::string field =
            option->action == OptionAction::Request ? std::string(option->name) : "";
        if (value && option->value.empty()) {
            throw UsageError{name + " takes no value"};
        }
        if (std::exchange(given[static_cast<std::size_t>(option - kCommandOptions.data())], true)) {
            throw UsageError{name + " given twice", field};
        }
        if (!option->value.empty() && !value) {
            // The value may start with "-": whatever follows is it.
            if (i + 1 == arguments.size()) {
                throw UsageError{name + " needs a value", field};
            }
            value = arguments[++i];
        }
        switch (option->action) {
        case OptionAction::Request:
            if (auto error = ApplyOption(parsed.request, option->name, *value, "--")) {
                throw UsageError{std::move(error->text), std::move(error->field), error->code};
            }
            parsed.requestOptions = true;
            break;
        case OptionAction::Levels:
            // In a batch, each request asks for its own.
            parsed.levels = true;
            parsed.requestOptions = true;
            break;
        case OptionAction::Json:
            parsed.json = true;
            break;
        case OptionAction::Batch:
            parsed.action = OptionAction::Batch;
            break;
        case OptionAction::Help:
        case OptionAction::Version:
            parsed.action = option->action;
            return parsed;
        }
    }
    if (parsed.action == OptionAction::Batch && parsed.requestOptions) {
        throw UsageError{"--batch takes every request from standard input"};
    }
    if (parsed.levels) {
        if (const auto range = TooLongToPlan(parsed.request)) {
            RequestError error = PlanTooLong(*range, "--");
            throw UsageError{std::move(error.text), std::move(error.field), error.code};
        }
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
        // The first line may carry a byte-order mark that is not its own,
        // and any line the CR of a CRLF line end.
        const std::size_t limit = kMaxBatchLine + (m_first ? kByteOrderMark.size() : 0) + 1;
        bool any = false;
        while (true) {
            if (m_begin == m_end && !Refill()) {
                return any && Finish(line, tooLong, false);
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
                return Finish(line, tooLong, true);
            }
        }
    }

    // Whether more input is at hand without waiting for it.
    bool Buffered() const { return m_begin < m_end || m_input.in_avail() > 0; }

private:
    // Windows editors, and some redirections on Windows, start a UTF-8
    // text with a byte-order mark. Anywhere else it is part of the request.
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    // Takes off what is not the line's own, a byte-order mark opening the
    // input and the CR of a CRLF, before the line is held to the limit.
    bool Finish(std::string& line, bool& tooLong, bool endedByNewline) {
        if (endedByNewline && !tooLong && line.ends_with('\r')) {
            line.pop_back();
        }
        if (std::exchange(m_first, false) && line.starts_with(kByteOrderMark)) {
            line.erase(0, kByteOrderMark.size());
        }
        if (line.size() > kMaxBatchLine) {
            line.resize(kMaxBatchLine);
            tooLong = true;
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
            out << RequestErrorJson({std::move(error.what), std::move(error.field), error.code})
                << '\n';
            return Delivered(out) ? kExitUsage : WriteError(out, err);
        }
        err << kPrefix << error.what << '\n'
            << kPrefix << "try 'tallyvane-cli --help' for more information\n";
        return kExitUsage;
    }
    switch (parsed.action) {
    case OptionAction::Help:
        out << Help();
        return Delivered(out) ? 0 : WriteError(out, err);
    case OptionAction::Version:
        out << "tallyvane-cli (" << kProductName << ") " << kVersion << '\n' << kCopyright;
        return Delivered(out) ? 0 : WriteError(out, err);
    case OptionAction::Batch:
        return RunBatch(in, out, err);
    case OptionAction::Request:
    case OptionAction::Levels:
    case OptionAction::Json:
        break;
    }

    const CalculationOutcome outcome = Calculate(parsed.request);
    if (parsed.json) {
        out << (parsed.levels ? OutcomeJson(outcome, {}, PlanLevels(parsed.request))
                              : OutcomeJson(outcome))
            << '\n';
    } else {
        PrintLines(outcome, out);
        if (parsed.levels) {
            PrintPlan(PlanLevels(parsed.request), out);
        }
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
