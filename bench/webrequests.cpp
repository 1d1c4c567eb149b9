// The desktop bench's heaviest and fractional requests, as batch lines for
// the web edition's in-page benchmark: {"name":...,"request":{...}} a line.
#include "calculator/extremeresults.h"
#include "calculator/profiles.h"

#include <cstdio>
#include <string>

namespace {

// The texts here are the calculator's own figures and starts: digits, signs
// and points, nothing JSON would need to escape.
void Print(const std::string& name, const tallyvane::CalculationRequest& r) {
    const auto range = [](const std::string& start, const std::string& end) {
        return "\"" + start + ":" + end + "\"";
    };
    std::printf("{\"name\":\"%s\",\"request\":{\"vocation\":\"%s\",\"promotion\":\"%s\","
                "\"magic\":%s,\"fist\":%s,\"sword\":%s,\"shielding\":%s,\"distance\":%s,"
                "\"level\":%s}}\n",
                name.c_str(), r.vocation.c_str(), r.promotionNo ? "no" : "yes",
                range(r.magStart, r.magEnd).c_str(), range(r.skillStart[0], r.skillEnd[0]).c_str(),
                range(r.skillStart[1], r.skillEnd[1]).c_str(),
                range(r.skillStart[2], r.skillEnd[2]).c_str(),
                range(r.distStart, r.distEnd).c_str(), range(r.expStart, r.expEnd).c_str());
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
