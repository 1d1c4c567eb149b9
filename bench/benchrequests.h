#pragma once

#include "calculator/calculation.h"
#include "calculator/profiles.h"
#include "generators/extremeresults.h"

#include <string>
#include <vector>

namespace tallyvane {

struct BenchRequest {
    std::string name;
    CalculationRequest request;
    bool plainFinishes = true; // whether the plain loop gets through it
};

// The desktop bench's mix: the initial request, every vocation's heaviest
// from whole and from fractional starts, and from very low starts.
inline std::vector<BenchRequest> BenchRequests() {
    const auto heaviest = [](std::string_view vocation, const std::string& start,
                             const std::string& magicStart) {
        return HeaviestRequest(vocation, false, start, magicStart);
    };
    std::vector<BenchRequest> cases = {{"(a) initial request", InitialRequest()}};
    for (const auto v : kVocations) {
        cases.push_back({"(b) heaviest " + std::string(v), heaviest(v, "10", "0")});
    }
    for (const auto v : kVocations) {
        cases.push_back({"(c) heaviest " + std::string(v) + ", starts 10.5 and magic 0.5",
                         heaviest(v, "10.5", "0.5")});
    }
    for (const char* start : {"-1e6", "-1e15", "-1e300"}) {
        for (const auto v : kVocations) {
            cases.push_back({"(d) " + std::string(v) + ", every start " + start,
                             heaviest(v, start, start), false});
        }
    }
    return cases;
}

} // namespace tallyvane
