// Calculate against the straightforward implementation of the same steps,
// on the same requests in one process, and the heap allocations one
// Calculate makes. Prints a table; the targets are read off its ratios.
#include "bench/benchrequests.h"
#include "bench/plaincalculation.h"
#include "calculator/calculation.h"
#include "calculator/profiles.h"
#include "generators/extremeresults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// Counts every allocation; GCC takes the inlined malloc and free for a
// mismatch with new and delete, which they are not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using tallyvane::CalculationOutcome;
using tallyvane::CalculationRequest;

using Case = tallyvane::BenchRequest;

std::vector<Case> Cases() {
    return tallyvane::BenchRequests();
}

using Clock = std::chrono::steady_clock;

template <typename F>
double NanosecondsPerCall(F&& calculate, const CalculationRequest& request, int calls) {
    const auto begin = Clock::now();
    for (int i = 0; i < calls; ++i) {
        CalculationOutcome outcome = calculate(request);
        asm volatile("" : : "g"(&outcome) : "memory");
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / calls;
}

// Enough calls for about a millisecond a batch; the two implementations
// take turns, and the median of the batches is kept, so that a busy moment
// of the machine falls on both alike.
template <typename F, typename G>
void Measure(F&& first, G* second, const CalculationRequest& request, double& firstNs,
             double& secondNs) {
    const double probe = NanosecondsPerCall(first, request, 10);
    const int calls = std::clamp(static_cast<int>(1e6 / std::max(probe, 1.0)), 10, 100000);
    std::vector<double> a, b;
    for (int batch = 0; batch < 21; ++batch) {
        a.push_back(NanosecondsPerCall(first, request, calls));
        if (second) {
            b.push_back(NanosecondsPerCall(*second, request, calls));
        }
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    firstNs = median(a);
    secondNs = second ? median(b) : 0.0;
}

bool SameFigures(const CalculationOutcome& a, const CalculationOutcome& b) {
    for (const auto& output : tallyvane::kOutputs) {
        if (a.result.texts[output.output] != b.result.texts[output.output]) {
            return false;
        }
    }
    return a.message == b.message;
}

} // namespace

int main() {
    auto calculate = [](const CalculationRequest& r) {
        return tallyvane::Calculate(r);
    };
    auto plain = [](const CalculationRequest& r) {
        return tallyvane::PlainCalculate(r);
    };
    double slowestHeaviest = 0.0;
    std::printf("%-52s %12s %12s %7s %7s\n", "case", "Calculate", "plain loop", "ratio", "allocs");
    for (const auto& c : Cases()) {
        const long before = g_allocations.load();
        const CalculationOutcome outcome = tallyvane::Calculate(c.request);
        const long allocations = g_allocations.load() - before;

        double ns = 0.0, plainNs = 0.0;
        Measure(calculate, c.plainFinishes ? &plain : nullptr, c.request, ns, plainNs);
        if (c.name.starts_with("(b)")) {
            slowestHeaviest = std::max(slowestHeaviest, ns);
        }
        if (c.plainFinishes) {
            const bool same = SameFigures(outcome, tallyvane::PlainCalculate(c.request));
            std::printf("%-52s %9.0f ns %9.0f ns %7.2f %7ld%s\n", c.name.c_str(), ns, plainNs,
                        ns / plainNs, allocations,
                        same ? "" : "  (the plain loop's figures differ)");
        } else {
            std::printf("%-52s %9.0f ns %12s %7.2f %7ld  (x slowest (b))\n", c.name.c_str(), ns,
                        "-", ns / slowestHeaviest, allocations);
        }
    }
    return 0;
}
