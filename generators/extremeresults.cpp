#include "extremeresults.h"

#include "calculator/limits.h"
#include "calculator/profiles.h"

#include <string>
#include <variant>

namespace tallyvane {
namespace {

bool Accepted(const CalculationRequest& request) {
    try {
        return std::holds_alternative<VocationProfile>(CheckLimits(request));
    } catch (...) {
        return false;
    }
}

// The highest whole end up to `highest` that the limits let through; they
// refuse everything above a value, so halving the range finds it.
void RaiseToLimit(CalculationRequest& request, std::string& end, int highest) {
    int accepted = 0;
    int refused = highest + 1;
    while (refused - accepted > 1) {
        const int middle = accepted + (refused - accepted) / 2;
        end = std::to_string(middle);
        (Accepted(request) ? accepted : refused) = middle;
    }
    end = std::to_string(accepted);
}

// The whole level furthest from 1, on the side of `direction` (1 or -1),
// whose experience from level 1 still fits 32 bits. Experience grows with
// the distance from 1 either way, so halving the range finds it.
int FurthestLevel(int direction) {
    auto request = InitialRequest();
    auto fits = [&request](int level) {
        request.ranges[Range::Level].end = std::to_string(level);
        return Calculate(request).result.texts[Output::Experience].has_value();
    };
    int fitting = 1;
    int overflowing = direction * 100000;
    while ((overflowing - fitting) * direction > 1) {
        const int middle = fitting + (overflowing - fitting) / 2;
        (fits(middle) ? fitting : overflowing) = middle;
    }
    return fitting;
}

} // namespace

CalculationRequest HeaviestRequest(std::string_view vocation, bool promotionNo,
                                   const std::string& skillStart, const std::string& magicStart) {
    auto request = InitialRequest();
    request.vocation = vocation;
    request.promotionNo = promotionNo;
    request.ranges[Range::Magic].start = magicStart;
    for (const Range range : kSkillRanges) {
        request.ranges[range].start = skillStart;
    }
    RaiseToLimit(request, request.ranges[Range::Magic].end, 99);
    for (const Range range : kSkillRanges) {
        RaiseToLimit(request, request.ranges[range].end, 150);
    }
    return request;
}

std::vector<CalculationResult> ExtremeResults() {
    std::vector<CalculationResult> results;
    struct Starts {
        const char* skill;
        const char* magic;
    };
    for (const auto vocation : kVocations) {
        for (bool promotionNo : {false, true}) {
            for (const Starts starts : {Starts{"10", "0"}, Starts{"-99", "-9"}}) {
                results.push_back(
                    Calculate(HeaviestRequest(vocation, promotionNo, starts.skill, starts.magic))
                        .result);
            }
        }
    }
    const std::string levels[] = {"1", std::to_string(FurthestLevel(1)),
                                  std::to_string(FurthestLevel(-1))};
    for (const auto& start : levels) {
        for (const auto& end : levels) {
            auto request = InitialRequest();
            request.ranges[Range::Level] = {start, end};
            if (auto result = Calculate(request).result; result.texts[Output::Experience]) {
                results.push_back(std::move(result));
            }
        }
    }
    return results;
}

} // namespace tallyvane
