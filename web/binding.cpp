// The web edition's one entry point into the calculator.
#include "calculator/json/requestjson.h"
#include "calculator/json/requestlimit.h"
#include "calculator/messages.h"

#include <cstring>
#include <string>

namespace {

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
}
