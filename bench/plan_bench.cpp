// The plan natively: the time of PlanLevels for character levels 1 to 2000
// (1,999 rows) and for the longest plan of one range, and of the whole
// answer as the web edition's module writes it. Medians of 21 rounds.
#include "calculator/json/requestjson.h"
#include "calculator/plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MedianMilliseconds(F&& run) {
    std::vector<double> rounds;
    for (int round = 0; round < 21; ++round) {
        const auto begin = Clock::now();
        run();
        rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
}

struct Case {
    const char* name;
    const char* json; // a batch line, without "levels"
};

} // namespace

int main() {
    const Case cases[] = {
        {"character levels 1 to 2000", R"({"level":"1:2000"})"},
        {"knight fist -9988 to 12 (10,000 levels)", R"({"fist":"-9988:12","level":"1:1"})"},
        {"sorcerer magic 0 to 300, from 37.5 %", R"({"vocation":"Sorcerer","magic":"0:300:37.5"})"},
    };
    std::printf("%-44s %8s %12s %12s\n", "plan", "rows", "PlanLevels", "answer");
    for (const Case& c : cases) {
        const auto request = tallyvane::RequestFromJson(c.json).request;
        std::size_t rows = 0;
        const double plan =
            MedianMilliseconds([&] { rows = tallyvane::PlanLevels(request).size(); });
        std::string line = c.json;
        line.insert(1, "\"levels\":true,");
        std::size_t bytes = 0;
        const double answer =
            MedianMilliseconds([&] { bytes = tallyvane::AnswerJson(line).size(); });
        std::printf("%-44s %8zu %9.3f ms %9.3f ms  (%zu bytes)\n", c.name, rows, plan, answer,
                    bytes);
    }
    return 0;
}
