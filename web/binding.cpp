// The web edition's one entry point into the calculator.
#include "calculator/calculation.h"
#include "calculator/json/jsonstring.h"
#include "calculator/json/requestjson.h"
#include "calculator/json/requestlimit.h"
#include "calculator/messages.h"
#include "calculator/request.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// "id" and "label": the box's id in the page and its spoken name.
void AppendBox(std::string& json, std::string_view control, std::string_view accessibleName) {
    json += ",\"id\":";
    tallyvane::AppendJsonString(json, tallyvane::ControlObjectName(control));
    json += ",\"label\":";
    tallyvane::AppendJsonString(json, accessibleName);
}

void AppendText(std::string& json, const tallyvane::RequestText& text) {
    json += "{\"field\":";
    tallyvane::AppendJsonString(json, text.field);
    AppendBox(json, text.control, text.accessibleName);
    json += ",\"maxLength\":";
    json += std::to_string(text.maxLength);
    json += '}';
}

void AppendChoice(std::string& json, std::string_view name,
                  const tallyvane::RequestChoice& choice) {
    json += '"';
    json += name;
    json += "\":{\"option\":";
    tallyvane::AppendJsonString(json, choice.option);
    AppendBox(json, choice.control, choice.accessibleName);
    json += "},";
}

std::string RequestFieldsJson() {
    std::string json = "{";
    AppendChoice(json, "vocation", tallyvane::kVocationChoice);
    AppendChoice(json, "promotionNo", tallyvane::kPromotionNoChoice);
    json += "\"ranges\":[";
    for (const auto& range : tallyvane::kRanges) {
        json += range.range == tallyvane::Range{} ? "{\"option\":" : ",{\"option\":";
        tallyvane::AppendJsonString(json, range.option);
        json += ",\"start\":";
        AppendText(json, range.start);
        json += ",\"end\":";
        AppendText(json, range.end);
        json += '}';
    }
    return json + "]}";
}

// The outputs in the window's order, as the keys of an answer and the
// boxes that show them.
std::string OutputsJson() {
    std::string json = "[";
    for (const auto& output : tallyvane::kOutputs) {
        json += output.output == tallyvane::Output{} ? "{\"key\":" : ",{\"key\":";
        tallyvane::AppendJsonString(json, output.key);
        AppendBox(json, output.control, output.label);
        json += '}';
    }
    return json + "]";
}

std::string answer;

// What is left to say when even a usage error could not be written.
constexpr const char* kUnanswerable =
    R"({"status":"error","outputs":{},"values":{},"message":{"code":"usage",)"
    R"("text":"the request could not be answered","title":"","style":"Warning"}})";

} // namespace

extern "C" {

// Takes a request as NUL-terminated UTF-8 JSON, the object of a
// tallyvane-cli batch line, and returns its answer as tallyvane-cli writes
// it; the text stays valid until the next call. A request longer than a
// batch line may be is refused unread, and nothing thrown leaves the module:
// whatever goes wrong is answered as a usage error.
const char* tallyvane_calculate(const char* requestJson) noexcept {
    try {
        const std::size_t length =
            requestJson == nullptr ? 0 : strnlen(requestJson, tallyvane::kMaxRequestBytes + 1);
        if (length > tallyvane::kMaxRequestBytes) {
            answer = tallyvane::RequestErrorJson({"a request longer than " +
                                                  std::to_string(tallyvane::kMaxRequestBytes) +
                                                  " bytes"});
        } else {
            answer = tallyvane::AnswerJson({requestJson, length});
        }
        return answer.c_str();
    } catch (...) {
    }
    try {
        answer = tallyvane::RequestErrorJson({"the request could not be answered"});
        return answer.c_str();
    } catch (...) {
        return kUnanswerable;
    }
}

// The most bytes of JSON, terminating NUL left out, that tallyvane_calculate
// reads; the page refuses a longer request before copying it in.
std::size_t tallyvane_request_limit() noexcept {
    return tallyvane::kMaxRequestBytes;
}

// The general error's message, as the "message" of an answer: what the page
// shows when a request is refused or cannot even be handed over.
const char* tallyvane_general_error() noexcept {
    static std::string message;
    try {
        if (message.empty()) {
            message = tallyvane::OutcomeJson({{}, tallyvane::GeneralError()});
        }
        return message.c_str();
    } catch (...) {
        return kUnanswerable;
    }
}

// What a request is made of, as JSON, for the page to build requests from
// its boxes: {"vocation":{"option":"vocation","id":"cboVocation",
// "label":"Vocation"}, "promotionNo":{...}, "ranges":[{"option":"magic",
// "start":{"field":"magStart","id":"MagStart","label":"Magic level start",
// "maxLength":2},"end":{...}}, ...]}, the ranges in kRanges' order; a
// maxLength of 0 is no limit.
const char* tallyvane_request_fields() {
    static const std::string fields = RequestFieldsJson();
    return fields.c_str();
}

// The outputs an answer may have, as JSON, for the page to write each into
// its box: [{"key":"magMana","id":"MagMana","label":"Magic level mana"},
// ...], in kOutputs' order, which is the window's.
const char* tallyvane_outputs() {
    static const std::string outputs = OutputsJson();
    return outputs.c_str();
}
}
