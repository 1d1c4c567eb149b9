// The desktop bench's heaviest and fractional requests, as batch lines for
// the web edition's in-page benchmark: {"name":...,"request":{...}} a line.
#include "calculator/json/jsonstring.h"
#include "calculator/json/requestjson.h"
#include "calculator/profiles.h"
#include "generators/extremeresults.h"

#include <cstdio>
#include <string>

namespace {

void Print(const std::string& name, const tallyvane::CalculationRequest& request) {
    std::printf("{\"name\":%s,\"request\":%s}\n", tallyvane::JsonString(name).c_str(),
                tallyvane::RequestJson(request).c_str());
}

} // namespace

int main() {
    for (const auto vocation : tallyvane::kVocations) {
        Print("heaviest " + std::string(vocation),
              tallyvane::HeaviestRequest(vocation, false, "10", "0"));
    }
    for (const auto vocation : tallyvane::kVocations) {
        Print("heaviest " + std::string(vocation) + ", starts 10.5 and magic 0.5",
              tallyvane::HeaviestRequest(vocation, false, "10.5", "0.5"));
    }
    return 0;
}
