// Seeded requests for tallyvane-cli --batch, one JSON line each, to hold
// the Windows build against the native one: one process answers them all,
// where each Wine start-up is slow.
//   clirequests COUNT SEED
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// mt19937's output is the same everywhere, unlike the standard
// distributions, so a seed names the same requests on every system.
class Requests {
public:
    explicit Requests(std::uint32_t seed) : m_random(seed) {}

    std::string Next(unsigned long id) {
        std::vector<std::pair<std::string, std::string>> fields;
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
            fields.emplace_back("vocation", Chance(1, 12) ? Pick(kOdd) : kVocations[vocation]);
        }
        if (Chance(1, 2)) {
            fields.emplace_back("promotion", Chance(1, 2) ? "yes" : "no");
        }
        const char* const options[] = {"magic", "fist", "sword", "shielding", "distance", "level"};
        for (int i = 0; i < 6; ++i) {
            if (Chance(1, 2)) {
                fields.emplace_back(options[i], Range(kHighest[vocation][i]));
            }
        }
        std::string line = "{\"id\":" + std::to_string(id);
        for (const auto& [key, value] : fields) {
            line += ",\"" + key + "\":\"" + Escaped(value) + "\"";
        }
        return line + "}";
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

    static std::string Escaped(std::string_view text) {
        std::string escaped;
        for (char c : text) {
            if (c == '"' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        return escaped;
    }

    std::mt19937 m_random;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: clirequests COUNT SEED\n";
        return 2;
    }
    Requests requests(static_cast<std::uint32_t>(std::stoul(argv[2])));
    for (unsigned long id = 1, count = std::stoul(argv[1]); id <= count; ++id) {
        std::cout << requests.Next(id) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
