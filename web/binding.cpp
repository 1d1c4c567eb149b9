// The web edition's one entry point into the calculator.
#include "calculator/json/requestjson.h"

#include <string>

extern "C" {

// Takes a request as NUL-terminated UTF-8 JSON, the object of a
// tallyvane-cli batch line, and returns its answer as tallyvane-cli writes
// it; the text stays valid until the next call.
const char* tallyvane_calculate(const char* requestJson) {
    static std::string answer;
    answer = tallyvane::AnswerJson(requestJson == nullptr ? "" : requestJson);
    return answer.c_str();
}
}
