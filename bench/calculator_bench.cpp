#include "calculator/calculation.h"
#include "tests/fields.h"

#include <benchmark/benchmark.h>

namespace {

tallyvane::CalculationRequest Request(const char* vocation) {
    return tallyvane::InitialRequest({{"cboVocation", vocation}});
}

// What the window starts with: the cost of one Enter in the common case.
void InitialValues(benchmark::State& state) {
    const auto request = Request("Knight");
    for (auto _ : state) {
        benchmark::DoNotOptimize(tallyvane::Calculate(request));
    }
}
BENCHMARK(InitialValues);

// Every loop as long as the limits allow, with fractional levels that
// defeat the exact shortcut for powers.
void LongestLoops(benchmark::State& state) {
    auto request = Request("Knight");
    request.magEnd = "12";
    request.skillStart = {"-0.5", "-0.5", "-0.5"};
    request.skillEnd = {"150", "150", "150"};
    request.distStart = "-0.5";
    request.distEnd = "59";
    request.expEnd = "500";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tallyvane::Calculate(request));
    }
}
BENCHMARK(LongestLoops);

// The lowest starts a user can type, which the loops must not walk through.
void VeryLowStarts(benchmark::State& state) {
    auto request = Request("Druid");
    request.magStart = "-9007199254740991";
    request.magEnd = "99";
    request.skillStart = {"-9007199254740991", "-1e15", "-4503599627370495.5"};
    request.skillEnd = {"34", "34", "34"};
    request.distStart = "-1e15";
    request.distEnd = "34";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tallyvane::Calculate(request));
    }
}
BENCHMARK(VeryLowStarts);

} // namespace

BENCHMARK_MAIN();
