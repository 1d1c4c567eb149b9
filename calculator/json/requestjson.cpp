/*
 * Turns one JSON request into one JSON answer, and writes requests back as JSON. AnswerJson drives
 * the path: RequestFromJson applies the members to the initial request, a wanted plan is checked
 * for length, Calculate runs and OutcomeJson writes the result, while a refusal on the way goes to
 * RequestErrorJson instead. Both kinds of answer are built from AppendStart and
 * AppendMessageStart, which gives them the same shape. The id travels as finished JSON text from
 * parsing to answer, so it is appended without further quoting.
 */
#include "requestjson.h"

#include "calculator/messages.h"
#include "calculator/plan.h"
#include "calculator/share.h"
#include "calculator/version.h"
#include "jsonobject.h"
#include "jsonstring.h"
#include "planjson.h"
#include "requestoptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tallyvane {
namespace {

using namespace std::string_view_literals;

void AppendInteger(std::string& json, long long value) {
    char digits[24];
    // to_chars writes no terminating zero, so the end it returns is what bounds the append.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    json.append(digits, end);
}

void AppendMember(std::string& json, std::string_view key) {
    AppendJsonString(json, key);
    json += ':';
}

// Leaves the object open after a comma, so the caller must go on with a member and close the brace
// itself. The id must already be JSON text, quotes included if it is a string; the status is not
// escaped and has to be a plain word.
void AppendStart(std::string& json, std::string_view id, std::string_view status) {
    json += '{';
    if (!id.empty()) {
        json += "\"id\":"sv;
        json += id;
        json += ',';
    }
    json += "\"status\":\""sv;
    json += status;
    json += "\","sv;
}

// The outputs the result has an entry for, as one object keyed by output,
// in the window's order.
template <typename Entries, typename AppendEntry>
void AppendOutputs(std::string& json, const Entries& entries, AppendEntry appendEntry) {
    json += '{';
    // Stays empty until an entry has been written, so outputs skipped at the front leave no stray
    // comma.
    std::string_view separator;
    for (const auto& output : kOutputs) {
        // Tests whether there is an entry, not what it holds: a value of 0 is still written.
        if (const auto& entry = entries[output.output]) {
            json += separator;
            AppendMember(json, output.key);
            appendEntry(json, *entry);
            separator = ","sv;
        }
    }
    json += '}';
}

// Only a limit warning gives "warning"; a message of any other kind gives "error", whatever its
// style.
std::string_view Status(const CalculationOutcome& outcome) {
    if (!outcome.message) {
        return "ok";
    }
    return outcome.message->kind == MessageKind::LimitWarning ? "warning" : "error";
}

void AppendField(std::string& json, std::string_view field) {
    if (field.empty()) {
        return;
    }
    // The calculation's field name is turned into the option the user knows, with the part of it
    // where there is one. A field without an option goes out under its own name.
    const auto option = OptionOfField(field);
    json += ",\"field\":"sv;
    AppendJsonString(json, option ? option->option : field);
    if (option && !option->part.empty()) {
        json += ",\"part\":"sv;
        AppendJsonString(json, option->part);
    }
}

// Leaves the message object open, so that the caller can add the field or the line before closing
// it.
void AppendMessageStart(std::string& json, std::string_view code, std::string_view text,
                        std::string_view title, MessageStyle style) {
    json += "{\"code\":"sv;
    AppendJsonString(json, code);
    json += ",\"text\":"sv;
    AppendJsonString(json, text);
    json += ",\"title\":"sv;
    AppendJsonString(json, title);
    json += ",\"style\":"sv;
    json += style == MessageStyle::Warning ? "\"Warning\"" : "\"Plain\"";
}

// An id every JSON reader can take back as it was sent: no fraction, no
// exponent, within 64 bits.
bool IsPlainInteger(const JsonMember& member) {
    if (member.type != JsonType::Number) {
        return false;
    }
    // The comparison counts as 0 or 1, so substr drops just a leading minus: "-42" leaves "42".
    const std::string_view digits = std::string_view(member.value).substr(member.value[0] == '-');
    // Any 18 digits fit 64 bits, whose largest value has 19. A point or an exponent fails the
    // digit test, so 1.0 and 1e3 are refused.
    return digits.size() <= 18 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RequestError Refusal(std::string text, std::string field = {}) {
    return {std::move(text), std::move(field)};
}

// The members of a range's object form, {"start":"10","end":"80"}: each
// text as it is, a colon and all. One left out keeps its value, and so does
// the share, "percent", a string or a number written as ParseShare takes
// it ("37.5" or 37.5).
struct RangeMember {
    std::string_view key;
    // Which text the key sets, so that one lookup and one assignment serve both keys.
    std::string RangeTexts::*text;
};
constexpr std::array<RangeMember, 2> kRangeMembers = {{
    {"start", &RangeTexts::start},
    {"end", &RangeTexts::end},
}};
// Kept out of kRangeMembers because it also takes a number and goes through ApplyShare instead of
// being stored as text.
constexpr std::string_view kPercentMember = "percent";

// The key that asks for the plan besides the figures.
constexpr std::string_view kLevelsKey = "levels";

// Members are applied to texts one by one, so a refusal half-way leaves the earlier ones set. The
// caller must look at the returned error before it uses the texts.
std::optional<RequestError> ApplyRangeObject(RangeTexts& texts, const JsonMember& range) {
    std::vector<JsonMember> members;
    // Read already as part of the request, so it is well formed.
    ReadJsonObject(range.value, members);
    // The views point into members, which must not change while they are in use.
    std::vector<std::string_view> seen;
    for (const auto& member : members) {
        if (std::find(seen.begin(), seen.end(), member.key) != seen.end()) {
            return Refusal(EchoedText(member.key) + " given twice in " + range.key, range.key);
        }
        seen.push_back(member.key);
        const auto known =
            std::find_if(kRangeMembers.begin(), kRangeMembers.end(),
                         [&](const RangeMember& candidate) { return candidate.key == member.key; });
        if (member.key == kPercentMember) {
            if (member.type != JsonType::String && member.type != JsonType::Number) {
                return Refusal(range.key + "." + member.key + " takes a string or a number",
                               range.key);
            }
            if (auto error = ApplyShare(texts, member.value, range.key)) {
                return error;
            }
            continue;
        }
        if (known == kRangeMembers.end()) {
            return Refusal("unknown key " + EchoedText(member.key) + " in " + range.key, range.key);
        }
        if (member.type != JsonType::String) {
            return Refusal(range.key + "." + member.key + " takes a string", range.key);
        }
        texts.*known->text = member.value;
    }
    // Waits until every member is in, because "percent" may come before "start": checked any
    // earlier, the share would be held against the start being replaced.
    return CheckShareStart(texts, range.key);
}

} // namespace

// Goes over the members twice, first for the id and then for the rest, and stops at the first
// problem, leaving it in error beside the id found so far. Options the text does not name keep
// their values from InitialRequest.
JsonRequest RequestFromJson(std::string_view json) {
    JsonRequest parsed{InitialRequest(), {}, std::nullopt};
    std::vector<JsonMember> members;
    // The error is held back until the id has been looked for: members holds what was read before
    // the fault, so a text that breaks off after "id":7 is still answered under 7.
    const auto syntaxError = ReadJsonObject(json, members);
    // The id first, so that whatever else is wrong is answered under it.
    for (const auto& member : members) {
        if (member.key != "id") {
            continue;
        }
        if (member.type == JsonType::String) {
            // The decoded text is made a JSON literal again, since the id is kept in the form the
            // answer needs.
            parsed.id = JsonString(member.value);
        } else if (IsPlainInteger(member)) {
            parsed.id = member.value;
        } else {
            parsed.error = Refusal("id takes a string or an integer of at most 18 digits");
            return parsed;
        }
        // The first id is the one answered under; a second is refused as a duplicate further down.
        break;
    }
    if (syntaxError) {
        parsed.error = Refusal("not a JSON object: " + *syntaxError);
        return parsed;
    }
    std::vector<std::string_view> seen;
    for (const auto& member : members) {
        if (std::find(seen.begin(), seen.end(), member.key) != seen.end()) {
            parsed.error = Refusal(EchoedText(member.key) + " given twice",
                                   IsRequestOption(member.key) ? member.key : "");
            return parsed;
        }
        seen.push_back(member.key);
        if (member.key == "id") {
            continue;
        }
        if (member.key == kLevelsKey) {
            if (member.type != JsonType::Boolean) {
                parsed.error = Refusal(member.key + " takes true or false", member.key);
                return parsed;
            }
            // A Boolean member carries its JSON text, so anything but "true" here is "false".
            parsed.levels = member.value == "true";
            continue;
        }
        if (!IsRequestOption(member.key)) {
            parsed.error = Refusal("unknown key " + EchoedText(member.key));
            return parsed;
        }
        // A range takes two forms: an object is applied member by member, a string goes to
        // ApplyOption like any other option's value.
        const auto range = RangeOfOption(member.key);
        if (range && member.type == JsonType::Object) {
            parsed.error = ApplyRangeObject(parsed.request.ranges[*range], member);
        } else if (member.type != JsonType::String) {
            parsed.error =
                Refusal(member.key + (range ? " takes a string or an object" : " takes a string"),
                        member.key);
        } else {
            parsed.error = ApplyOption(parsed.request, member.key, member.value);
        }
        if (parsed.error) {
            return parsed;
        }
    }
    return parsed;
}

namespace {

// Every option, or with a base only those whose value differs from its.
std::string WrittenRequest(const CalculationRequest& request, std::string_view id,
                           const CalculationRequest* base) {
    std::string json = "{";
    if (!id.empty()) {
        json += "\"id\":"sv;
        json += id;
    }
    const auto options = RequestOptions(request);
    // Without a base this is only a placeholder of the same type; the test of base in the loop
    // keeps it from being read.
    const auto baseOptions = base ? RequestOptions(*base) : decltype(options){};
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto& [option, value] = options[i];
        // Compares by position, which relies on RequestOptions listing the options in the same
        // order for both requests.
        if (base && baseOptions[i].second == value) {
            continue;
        }
        // Anything beyond the opening brace means that a member, the id or an earlier option,
        // stands before this one.
        if (json.size() > 1) {
            json += ',';
        }
        AppendMember(json, option);
        const auto range = RangeOfOption(option);
        const RangeTexts* texts = range ? &request.ranges[*range] : nullptr;
        if (texts && (texts->start.find(':') != std::string::npos ||
                      texts->end.find(':') != std::string::npos)) {
            // A text with a colon of its own goes in the object form.
            json += "{\"start\":"sv;
            AppendJsonString(json, texts->start);
            json += ",\"end\":"sv;
            AppendJsonString(json, texts->end);
            if (texts->share != 0) {
                json += ",\"percent\":"sv;
                AppendJsonString(json, ShareText(texts->share));
            }
            json += '}';
        } else {
            AppendJsonString(json, value);
        }
    }
    json += '}';
    return json;
}

} // namespace

std::string RequestJson(const CalculationRequest& request, std::string_view id) {
    return WrittenRequest(request, id, nullptr);
}

// A request whose options all equal those of base gives "{}" when there is no id.
std::string RequestJson(const CalculationRequest& request, std::string_view id,
                        const CalculationRequest& base) {
    return WrittenRequest(request, id, &base);
}

namespace {

// The answer object, its closing brace left out.
void AppendOutcome(std::string& json, const CalculationOutcome& outcome, std::string_view id) {
    AppendStart(json, id, Status(outcome));
    json += "\"outputs\":"sv;
    AppendOutputs(json, outcome.result.texts,
                  [](std::string& out, const std::string& text) { AppendJsonString(out, text); });
    json += ",\"values\":"sv;
    AppendOutputs(json, outcome.result.values,
                  [](std::string& out, std::int32_t value) { AppendInteger(out, value); });
    json += ",\"message\":"sv;
    // Without a message the key is still written, as null, so a reader finds it in every outcome.
    if (const auto& message = outcome.message) {
        AppendMessageStart(json, message->code, message->text,
                           message->title.value_or(ApplicationTitle), message->style);
        AppendField(json, message->field);
        json += '}';
    } else {
        json += "null"sv;
    }
}

} // namespace

std::string OutcomeJson(const CalculationOutcome& outcome, std::string_view id) {
    std::string json;
    json.reserve(512);
    AppendOutcome(json, outcome, id);
    json += '}';
    return json;
}

std::string OutcomeJson(const CalculationOutcome& outcome, std::string_view id,
                        std::span<const PlanRow> levels) {
    std::string json;
    // Reserves for the whole plan at once: 100 rows make 512 + 100 * 80 = 8512 bytes. A row longer
    // than estimated costs at most another allocation.
    json.reserve(512 + levels.size() * kPlanRowBytes);
    AppendOutcome(json, outcome, id);
    json += ",\"levels\":"sv;
    AppendPlanJson(json, levels);
    json += '}';
    return json;
}

// Gives a refusal the members an outcome has, with outputs and values empty, so a reader needs no
// second form. A line of 0 stands for no line and is left out.
std::string RequestErrorJson(const RequestError& error, std::string_view id, std::size_t line) {
    // Shown as a window would show the general error.
    const MessageSpec general = GeneralError();
    std::string json;
    AppendStart(json, id, "error");
    json += "\"outputs\":{},\"values\":{},\"message\":"sv;
    AppendMessageStart(json, error.code, error.text, general.title.value_or(ApplicationTitle),
                       general.style);
    // Written as it stands, without the lookup AppendField makes, because a RequestError already
    // names the option.
    if (!error.field.empty()) {
        json += ",\"field\":"sv;
        AppendJsonString(json, error.field);
    }
    if (line != 0) {
        json += ",\"line\":"sv;
        AppendInteger(json, static_cast<long long>(line));
    }
    // The first brace closes the message, the second the answer.
    json += "}}"sv;
    return json;
}

std::string AnswerJson(std::string_view requestJson, std::size_t line) {
    const JsonRequest parsed = RequestFromJson(requestJson);
    if (parsed.error) {
        return RequestErrorJson(*parsed.error, parsed.id, line);
    }
    if (parsed.levels) {
        // Comes before Calculate, so a plan that is too long is refused without working out any
        // figures, and PlanLevels is reached only when no range was found too long.
        if (const auto range = TooLongToPlan(parsed.request)) {
            return RequestErrorJson(PlanTooLong(*range), parsed.id, line);
        }
    }
    const CalculationOutcome outcome = Calculate(parsed.request);
    // The plan is worked out from the request, not from the outcome, so "levels" is written even
    // when the outcome carries a message.
    return parsed.levels ? OutcomeJson(outcome, parsed.id, PlanLevels(parsed.request))
                         : OutcomeJson(outcome, parsed.id);
}

} // namespace tallyvane
