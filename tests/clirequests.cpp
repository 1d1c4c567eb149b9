// Seeded requests as tallyvane-cli --batch lines, one JSON object each, the
// same every run: climbs a player would ask about, fractions, exponents,
// garbage, over-limit ends, huge negative starts, and at the end lines that
// must be refused. Builds are held against each other on them: the Windows
// tallyvane-cli against the native one (one process answers them all,
// where each Wine start-up is slow), the WebAssembly module against the
// native entry point.
//   clirequests COUNT SEED
#include "calculator/calculation.h"
#include "calculator/conversions.h"
#include "calculator/json/requestjson.h"
#include "calculator/limits.h"
#include "calculator/profiles.h"
#include "calculator/request.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

namespace tallyvane {
namespace {

// mt19937's output is the same everywhere, unlike the standard
// distributions, so a seed names the same requests on every system.
class Requests {
public:
    explicit Requests(std::uint32_t seed) : m_random(seed) {}

    CalculationRequest Next() {
        CalculationRequest request = InitialRequest();
        static const char* const kOdd[] = {"druid", "SORCERER", "S\xc3\xb6rcerer", "Rogue", ""};
        if (Chance(5, 6)) {
            request.vocation = Chance(1, 30) ? Pick(kOdd) : kVocations[Below(4)];
        }
        request.promotionNo = Chance(1, 2);
        for (const auto& range : kRanges) {
            if (Chance(6, 7)) {
                // Past level 507 the experience leaves 32 bits, and from
                // about magic level 100 a sorcerer's mana does.
                SetRange(request, range,
                         range.range == Range::Level   ? 520
                         : range.range == Range::Magic ? 100
                                                       : 150);
            }
        }
        KeepMostEndsWithinTheLimits(request);
        for (const auto& range : kRanges) {
            // A share of the start level now and then, at its edges too;
            // on a start that is not whole it is refused.
            if (Chance(1, 8)) {
                static constexpr std::int32_t kEdges[] = {0, 1, 5000, 9999};
                request.ranges[range.range].share =
                    Chance(1, 2) ? kEdges[Below(4)] : static_cast<std::int32_t>(Below(10000));
            }
        }
        return request;
    }

    // Whether this request also asks for its plan: seldom, as a plan's
    // answer is long.
    bool AsksForLevels() { return Chance(1, 40); }

private:
    std::uint32_t Below(std::uint32_t bound) { return m_random() % bound; }
    bool Chance(std::uint32_t in, std::uint32_t of) { return Below(of) < in; }
    std::string Whole(std::uint32_t low, std::uint32_t high) {
        return std::to_string(low + Below(high - low + 1));
    }

    template <std::size_t N>
    const char* Pick(const char* const (&choices)[N]) {
        return choices[Below(N)];
    }

    // Mostly a start below the end, as players type them.
    void SetRange(CalculationRequest& request, const RequestRange& range, std::uint32_t high) {
        const std::uint32_t middle = high / 2;
        RangeTexts& texts = request.ranges[range.range];
        texts.start = Value(0, middle);
        texts.end = Chance(1, 5) ? Value(0, high) : Value(middle, high);
    }

    // Three texts in four a plain whole number; the rest anything a box
    // may hold.
    std::string Value(std::uint32_t low, std::uint32_t high) {
        static const char* const kFractions[] = {".5", ".25", ".1", ".75", ".999"};
        static const char* const kGarbage[] = {"",
                                               " ",
                                               "abc",
                                               "1_0",
                                               "nan",
                                               "inf",
                                               "-inf",
                                               "0x10",
                                               "1e",
                                               "1.2.3",
                                               "+",
                                               "-",
                                               ".",
                                               "10,5",
                                               "5.",
                                               "\xd9\xa3",
                                               "\xc3\xa9",
                                               "\xf0\x9f\x98\x80",
                                               "1 0",
                                               "\t7\t",
                                               "e5",
                                               "--1",
                                               "1e99999",
                                               "1e-99999",
                                               "\xc2\xa0",
                                               "\"",
                                               "\\",
                                               "\n",
                                               "{",
                                               "Knight",
                                               "99999999999",
                                               "-1"};
        if (!Chance(1, 4)) {
            return Whole(low, high);
        }
        switch (Below(10)) {
        case 0:
            return Whole(low, high) + Pick(kFractions);
        case 1:
            return Whole(1, 9) + "e" + Whole(0, 2);
        case 2:
            return Whole(low, high) + "." + std::to_string(Below(10)) + "E+0";
        case 3:
            return Chance(2, 5) ? Pick(kGarbage) : Whole(low, high);
        case 4:
            return "-" + Whole(1, 1000000000) + std::string(Below(21), '0');
        case 5:
            return "-" + Whole(1, 9) + "e" + Whole(3, 320);
        case 6:
            return " " + Whole(low, high) + " ";
        case 7:
            return Chance(2, 5) ? Whole(high, high + 60) : Whole(low, high);
        case 8:
            return Whole(low, high) + "." + std::string(Below(31), '0') + std::to_string(Below(10));
        default:
            return Whole(0, 1000000);
        }
    }

    // All but one request in forty gets past the limit checks to the
    // arithmetic: an end the checks find too high is lowered until they pass.
    // The checks are the calculator's own, so that no copy of its limits is
    // kept here.
    void KeepMostEndsWithinTheLimits(CalculationRequest& request) {
        if (Chance(1, 40)) {
            return;
        }
        for (int round = 0; round < 64; ++round) {
            try {
                VocationProfile profile;
                const auto warning = FirstWarning(request, profile);
                if (!warning) {
                    return;
                }
                std::string* end = nullptr;
                for (const auto& range : kRanges) {
                    if (range.end.field == warning->field) {
                        end = &request.ranges[range.range].end;
                    }
                }
                if (end == nullptr) {
                    return;
                }
                const double value = std::min(ParseNumber(*end), 1e9);
                *end = std::to_string(Below(static_cast<std::uint32_t>(value)));
            } catch (const std::exception&) {
                return; // not a number, or no vocation: the calculation says so
            }
        }
    }

    std::mt19937 m_random;
};

// Lines that every build must refuse alike: broken JSON, unknown keys, a
// range without its colon or with too many, a share that is none, a value
// of the wrong type, an unpaired surrogate, text after the object, a plan
// too long to list.
constexpr std::string_view kRefused[] = {
    "",
    "{",
    R"({"vocation":"Knight")",
    R"({"speed":"1:2"})",
    R"({"magic":"12"})",
    R"({"magic":"1:2:3:4"})",
    R"({"magic":"1:2:100"})",
    R"({"magic":"1.5:2:1"})",
    R"({"fist":{"start":"10","percent":"0.001"}})",
    R"({"levels":"yes"})",
    R"({"levels":true,"level":"-1e8:2"})",
    R"({"vocation":"Elf"})",
    R"({"promotion":"maybe"})",
    "[]",
    R"({"magic":1})",
    R"({"magic":"\ud800:1"})",
    R"({"magic":"0:5"} x)",
};

// The longest answer a request can have: every range's plan as long as a
// plan may be, a few megabytes that every build must write alike.
constexpr std::string_view kLongest =
    R"({"levels":true,"vocation":"Sorcerer","magic":"-9999:1","fist":"-9966:34",)"
    R"("sword":"-9966:34:0.5","shielding":"-9966:34","distance":"-9966:34","level":"-9998:2"})";

} // namespace
} // namespace tallyvane

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: clirequests COUNT SEED\n";
        return 2;
    }
    tallyvane::Requests requests(static_cast<std::uint32_t>(std::stoul(argv[2])));
    for (unsigned long id = 1, count = std::stoul(argv[1]); id <= count; ++id) {
        // Every other line leaves out what keeps its initial value.
        const auto request = requests.Next();
        const auto idText = std::to_string(id);
        std::string line =
            id % 2 == 0 ? tallyvane::RequestJson(request, idText)
                        : tallyvane::RequestJson(request, idText, tallyvane::InitialRequest());
        if (requests.AsksForLevels()) {
            line.insert(1, "\"levels\":true,"); // every line has its id after it
        }
        std::cout << line << '\n';
    }
    for (const auto line : tallyvane::kRefused) {
        std::cout << line << '\n';
    }
    std::cout << tallyvane::kLongest << '\n';
    return std::cout.good() ? 0 : 1;
}
