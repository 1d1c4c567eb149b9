// tallyvane-cli's figures for many requests in one process, to hold the
// Windows build against the native one where each Wine start-up is slow.
//   clibatch --generate COUNT SEED   prints COUNT seeded requests, one a line,
//                                    arguments separated by tabs
//   clibatch < REQUESTS              answers each as tallyvane-cli would:
//                                    exit status, then what it wrote
#include "cli/commandline.h"

#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// mt19937's output is the same everywhere, unlike the standard
// distributions, so a seed names the same requests on every system.
class Requests {
public:
    explicit Requests(std::uint32_t seed) : m_random(seed) {}

    std::string Next() {
        std::vector<std::string> arguments;
        static const char* const kVocations[] = {"Knight", "Paladin", "Sorcerer", "Druid"};
        static const char* const kOdd[] = {"druid", "SORCERER", "Sörcerer", "Rogue", ""};
        // Highest ends without a limit warning, as the window has them:
        // magic, fist, sword, shielding, distance, level.
        static const std::uint32_t kHighest[][6] = {{12, 150, 150, 150, 59, 1000},
                                                    {38, 93, 93, 150, 150, 1000},
                                                    {150, 34, 34, 34, 34, 1000},
                                                    {150, 34, 34, 34, 34, 1000}};
        std::uint32_t vocation = 0;
        if (Chance(5, 6)) {
            vocation = Below(4);
            arguments.insert(arguments.end(),
                             {"--vocation", Chance(1, 12) ? Pick(kOdd) : kVocations[vocation]});
        }
        if (Chance(1, 2)) {
            arguments.insert(arguments.end(), {"--promotion", Chance(1, 2) ? "yes" : "no"});
        }
        const char* const options[] = {"--magic",     "--fist",     "--sword",
                                       "--shielding", "--distance", "--level"};
        for (int i = 0; i < 6; ++i) {
            if (Chance(1, 2)) {
                arguments.insert(arguments.end(), {options[i], Range(kHighest[vocation][i])});
            }
        }
        if (Chance(1, 2)) {
            arguments.emplace_back("--json");
        }
        std::string line;
        for (const auto& argument : arguments) {
            line += (line.empty() ? "" : "\t") + argument;
        }
        return line;
    }

private:
    std::uint32_t Below(std::uint32_t bound) { return m_random() % bound; }
    bool Chance(std::uint32_t in, std::uint32_t of) { return Below(of) < in; }

    template <std::size_t N>
    const char* Pick(const char* const (&choices)[N]) {
        return choices[Below(N)];
    }

    // Mostly a climb a player would ask about, sometimes anything at all.
    std::string Range(std::uint32_t highest) {
        if (Chance(7, 8)) {
            const std::uint32_t start = Below(highest + 1);
            const std::uint32_t end = start + Below(highest - start + 1);
            return std::to_string(start) + ":" + std::to_string(end);
        }
        return Value() + ":" + Value();
    }

    std::string Value() {
        switch (Below(16)) {
        case 0:
            return std::to_string(Below(3000));
        case 1:
            return std::to_string(Below(200)) + "." + std::to_string(Below(100));
        case 2: {
            static const char* const kOdd[] = {"",     "-1",          "abc", "1e3",
                                               "0x10", "99999999999", " 7",  "5."};
            return Pick(kOdd);
        }
        case 3:
            return std::to_string(Below(1000000));
        default:
            return std::to_string(Below(160));
        }
    }

    std::mt19937 m_random;
};

int Answer() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) {
            parts.push_back(part);
        }
        const std::vector<std::string_view> arguments(parts.begin(), parts.end());
        std::ostringstream out;
        std::ostringstream err;
        const int status = tallyvane::RunCommandLine(arguments, out, err);
        std::cout << "== " << status << '\n' << out.str() << "-- stderr\n" << err.str();
    }
    return std::cout.good() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 3 && arguments[0] == "--generate") {
        Requests requests(static_cast<std::uint32_t>(std::stoul(std::string(arguments[2]))));
        for (unsigned long i = std::stoul(std::string(arguments[1])); i > 0; --i) {
            std::cout << requests.Next() << '\n';
        }
        return 0;
    }
    if (!arguments.empty()) {
        std::cerr << "usage: clibatch --generate COUNT SEED | clibatch < REQUESTS\n";
        return 2;
    }
    return Answer();
}
