// The web edition's one entry point into the calculator.
#include "webcalculation.h"

#include <string>

extern "C" {

// Takes a request as NUL-terminated UTF-8 JSON and returns the outcome's
// JSON, which stays valid until the next call.
const char* tallyvane_calculate(const char* requestJson) {
    static std::string outcome;
    outcome = tallyvane::CalculateJson(requestJson == nullptr ? "" : requestJson);
    return outcome.c_str();
}
}
