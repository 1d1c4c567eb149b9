// Feeds Calculate arbitrary requests and checks what every outcome must be,
// whatever was typed, and the plan of the same request.
//
// Input: the first byte picks the vocation (low two bits) and the promotion
// (third bit), and with its fourth bit every range has a share of the start
// level done, the second byte's; the rest, split at newlines, are the field
// texts in the order below. Fields left out keep the calculator window's
// initial texts.
#include "calculator/calculation.h"
#include "calculator/conversions.h"
#include "calculator/plan.h"
#include "calculator/profiles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tallyvane::CalculationOutcome;
using tallyvane::CalculationRequest;
using tallyvane::MessageSpec;
using tallyvane::MessageStyle;

// Aborting is how a broken property reaches the fuzzer, which reports the input that caused it.
// The reason is printed first because nothing runs after abort().
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

// Unlike assert, this stays in builds that define NDEBUG. A false property ends the process, so
// code after a call may rely on what was checked.
void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

// Empty text is refused, which spares the callers a test for a missing part. Comparing with '0'
// and '9' keeps signs, spaces and locale digits out.
bool Digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// At most one minus is dropped: "-5" holds, while "--5" leaves "-5" and a lone "-" leaves nothing,
// both of which Digits refuses.
bool Integer(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return Digits(text);
}

// ^[0-9]{2,}:[0-9]{2}$
bool Duration(std::string_view text) {
    // The first colon decides: "100:05" has it at 3 with two digits after it and holds, while
    // "01:02:03" leaves five characters after it and does not. The test for npos comes first, as
    // npos would also pass the >= 2. The last two digits are not held below 60.
    const auto colon = text.find(':');
    return colon != std::string_view::npos && colon >= 2 && Digits(text.substr(0, colon)) &&
           text.size() - colon - 1 == 2 && Digits(text.substr(colon + 1));
}

// ^-?[0-9]+ Mana$
bool Mana(std::string_view text) {
    // The strict size comparison refuses the bare unit and keeps the unsigned subtractions that
    // follow it from wrapping around.
    constexpr std::string_view kUnit = " Mana";
    return text.size() > kUnit.size() && text.substr(text.size() - kUnit.size()) == kUnit &&
           Integer(text.substr(0, text.size() - kUnit.size()));
}

// Text, style and title must all match one entry. isLimitWarning is written on a match alone, so
// the caller has to initialise it.
bool KnownMessage(const MessageSpec& message, bool& isLimitWarning) {
    const std::string error = "Tallyvane 1.0 - Error";
    struct Known {
        const char* text;
        MessageStyle style;
        const char* title; // nullptr: the application's title
        bool limit;
    };
    // Two of the magic level texts differ by nothing but the final full stop, and they go with
    // different styles and titles, so the texts are compared whole.
    const Known known[] = {
        {"An error occured. This might be caused by invalid form values.", MessageStyle::Warning,
         "Tallyvane 1.0 - Error", false},
        {"Warning: End-skill too high", MessageStyle::Warning, "Tallyvane 1.0 - Error", true},
        {"Warning: Magic level end-skill too high.", MessageStyle::Plain, nullptr, true},
        {"Warning: Distance fighting end-skill too high.", MessageStyle::Plain, nullptr, true},
        {"Warning: Magic level end-skill too high", MessageStyle::Warning, "Tallyvane 1.0 - Error",
         true},
    };
    for (const auto& k : known) {
        // The entry's title is tested before it becomes a std::string, which must not be built
        // from nullptr. An entry without a title demands that the message has none either.
        if (message.text == k.text && message.style == k.style &&
            (k.title ? message.title == std::string(k.title) : !message.title.has_value())) {
            isLimitWarning = k.limit;
            return true;
        }
    }
    return false;
}

// Every input makes a request, the empty one included: it gets the first vocation, promotionNo
// false and the initial texts.
CalculationRequest RequestFrom(const std::uint8_t* data, std::size_t size) {
    static_assert(tallyvane::kVocations.size() == 4, "the first byte's two low bits pick one");
    CalculationRequest request = tallyvane::InitialRequest();
    // A first byte of 13, binary 1101, picks vocation 1, sets promotionNo and turns the shares on.
    request.vocation = tallyvane::kVocations[size > 0 ? data[0] & 3 : 0];
    request.promotionNo = size > 0 && (data[0] & 4) != 0;
    // One text a line, each range's start and end in kRanges' order.
    std::vector<std::string*> fields;
    // The pointers lead into the local request, so the lines split off below land in it directly.
    // They are last used before it is returned.
    for (auto& texts : request.ranges) {
        fields.push_back(&texts.start);
        fields.push_back(&texts.end);
    }
    // The size is tested because data[1] is read. That byte is not consumed: it also opens the
    // first field's text, so a text starting with '1', which is 49, gives a share of 49 * 39 =
    // 1911, or 19.11 %.
    if (size > 1 && (data[0] & 8) != 0) {
        for (auto& texts : request.ranges) {
            texts.share = data[1] * 39; // up to 99.45 %
        }
    }
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest.remove_prefix(size > 0 ? 1 : 0);
    // An empty line sets an empty text, so "\n5" empties the first field and puts "5" in the
    // second. "5\n" changes the first alone, as nothing is left for the next. Lines beyond the
    // last field are ignored.
    for (std::string* field : fields) {
        if (rest.empty()) {
            break;
        }
        const auto end = rest.find('\n');
        *field = std::string(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return request;
}

// The rows of one range: level by level from its start, each total the one
// before plus the amount, and the time its range gives. Where Calculate
// gave its figures without a message, the last row has them; experience
// only where the end is the level after the last, as it may end partway
// through one.
void CheckRange(const CalculationRequest& request, std::span<const tallyvane::PlanRow> rows,
                const CalculationOutcome& outcome) {
    using tallyvane::Output;
    using tallyvane::PlanTime;
    using tallyvane::Range;
    // The span must hold at least one row, all of one range; CheckPlan cuts it that way.
    const auto range = rows.front().range;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        Check(row.amount >= 0, "a level costs less than nothing");
        if (i > 0) {
            Check(row.level == rows[i - 1].level + 1.0, "a level is left out of the plan");
            Check(row.total == rows[i - 1].total + row.amount, "a total is not the sum");
        }
        const auto time = tallyvane::kPlanColumns[range].time;
        // Each kind of time must be present exactly where the range's column asks for it. The
        // switch below dereferences these optionals untested and leans on this check.
        Check(row.seconds.has_value() == (time == PlanTime::Seconds) &&
                  row.minSeconds.has_value() == (time == PlanTime::MinMaxSeconds) &&
                  row.maxSeconds.has_value() == (time == PlanTime::MinMaxSeconds),
              "a row has the wrong time");
    }
    // After a message some figures may be missing, so there is nothing certain to compare. The
    // checks on the rows themselves have already run.
    if (outcome.message) {
        return;
    }
    const auto& last = rows.back();
    const auto& values = outcome.result.values;
    // A missing figure counts as a mismatch. The row's value stays 64 bits wide, so a total beyond
    // 32 bits compares unequal instead of being cut down to a matching number.
    const auto same = [](const std::optional<std::int32_t>& figure, std::int64_t value) {
        return figure && *figure == value;
    };
    bool holds = true;
    switch (range) {
    case Range::Magic:
        holds = same(values[Output::MagMana], last.total) &&
                same(values[Output::MagDuration], *last.seconds);
        break;
    case Range::Fist:
        holds = same(values[Output::FistDuration], *last.seconds);
        break;
    case Range::Sword:
        holds = same(values[Output::SwordDuration], *last.seconds);
        break;
    case Range::Shielding:
        holds = same(values[Output::ShieldingDuration], *last.seconds);
        break;
    case Range::Distance:
        holds = same(values[Output::MinDuration], *last.minSeconds) &&
                same(values[Output::MaxDuration], *last.maxSeconds);
        break;
    case Range::Level:
        // With a start of 1 and an end of 3.5 the left side is whole and cannot equal the end, so
        // the experience goes uncompared.
        holds = last.level + 1.0 != tallyvane::ParseNumber(request.ranges[range].end) ||
                same(values[Output::Experience], last.total);
        break;
    }
    Check(holds, "the plan's last row is not the figure");
}

void CheckPlan(const CalculationRequest& request, const CalculationOutcome& outcome) {
    const auto rows = tallyvane::PlanLevels(request);
    const bool warned =
        outcome.message && outcome.message->kind == tallyvane::MessageKind::LimitWarning;
    // This binds one way: a limit warning demands an empty plan, but a plan may be empty without
    // one, and a general error may come with rows.
    Check(!warned || rows.empty(), "a plan despite a limit warning");
    Check(rows.size() <= tallyvane::kRangeCount * tallyvane::kMostPlannedLevels,
          "a plan longer than it may be");
    const std::span<const tallyvane::PlanRow> all(rows);
    // Each pass takes one run of rows with the same range. The inner loop advances at least once,
    // as rows[begin] matches itself, so no run is empty and the outer loop ends.
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin;
        while (end < rows.size() && rows[end].range == rows[begin].range) {
            ++end;
        }
        // The strict order also catches a range that comes back later: fist, sword, fist fails at
        // the third run.
        Check(begin == 0 || rows[begin - 1].range < rows[begin].range,
              "the plan's ranges out of order");
        CheckRange(request, all.subspan(begin, end - begin), outcome);
        begin = end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CalculationRequest request = RequestFrom(data, size);
    const CalculationOutcome outcome = tallyvane::Calculate(request);
    const auto& r = outcome.result;

    // In the order the phases produce them; a run stops, it never skips.
    using tallyvane::Output;
    const auto& texts = r.texts;
    std::size_t produced = 0;
    // This counts the outputs up to the first gap. If 0, 1 and 3 were filled, produced would be 2
    // and the loop after it would fail at 3.
    while (produced < texts.size() && texts.elements[produced].has_value()) {
        ++produced;
    }
    for (std::size_t i = produced; i < texts.size(); ++i) {
        Check(!texts.elements[i].has_value(), "outputs are not a prefix of the phase order");
    }
    // The prefix check alone would let a run stop between the two outputs of a pair.
    Check(texts[Output::MagMana].has_value() == texts[Output::MagDuration].has_value(),
          "magic outputs come apart");
    Check(texts[Output::MinDuration].has_value() == texts[Output::MaxDuration].has_value(),
          "distance outputs come apart");

    for (const auto& output : tallyvane::kOutputs) {
        const auto& text = texts[output.output];
        if (!text) {
            continue;
        }
        switch (output.kind) {
        case tallyvane::OutputKind::Mana:
            Check(Mana(*text), "mana text has the wrong shape");
            break;
        case tallyvane::OutputKind::Duration:
            Check(Duration(*text), "duration text has the wrong shape");
            break;
        case tallyvane::OutputKind::Experience:
            Check(Integer(*text), "experience text has the wrong shape");
            break;
        }
    }

    if (outcome.message) {
        bool isLimitWarning = false;
        Check(KnownMessage(*outcome.message, isLimitWarning), "unknown message");
        // A limit warning allows no output at all, whereas the general error may follow some of
        // them but must leave at least one out.
        if (isLimitWarning) {
            Check(produced == 0, "a limit warning came with outputs");
        } else {
            Check(produced < texts.size(), "the general error came after every output");
        }
    } else {
        Check(produced == texts.size(), "a run without a message left outputs out");
    }
    CheckPlan(request, outcome);
    return 0;
}
