// The stand-ins the WebAssembly build uses, held against the standard
// library's own where it has them.
#include "calculator/charconvfallback.h"
#include "calculator/power/bitcast.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <version>

namespace tallyvane {
namespace {

struct Parsed {
    std::errc error;
    std::ptrdiff_t used;
    double value;
};

Parsed ParseWith(bool useFallback, const std::string& text) {
    double value = -1.0; // left as it is on failure
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] =
        useFallback ? fallback::FromChars(first, last, value) : FromChars(first, last, value);
    return {error, end - first, value};
}

TEST(CharconvFallbackTest, ParsesAsFromChars) {
    struct Case {
        const char* text;
        std::errc error;
        std::ptrdiff_t used;
        double value;
    };
    const Case cases[] = {
        {"10", std::errc{}, 2, 10.0},
        {"-3", std::errc{}, 2, -3.0},
        {"10.5", std::errc{}, 4, 10.5},
        {".5", std::errc{}, 2, 0.5},
        {"5.", std::errc{}, 2, 5.0},
        {"1e2", std::errc{}, 3, 100.0},
        {"1E+2", std::errc{}, 4, 100.0},
        {"25e-1", std::errc{}, 5, 2.5},
        {"1e", std::errc{}, 1, 1.0}, // no exponent digits: the number ends before e
        {"1e+", std::errc{}, 1, 1.0},
        {"7x", std::errc{}, 1, 7.0},
        {"0.1", std::errc{}, 3, 0.1},
        {"-0", std::errc{}, 2, -0.0},
        {"0e999999", std::errc{}, 8, 0.0},
        {"1e-310", std::errc{}, 6, 1e-310},                    // subnormal, no error
        {"2.5e-324", std::errc{}, 8, 0x1p-1074},               // rounds up to the least subnormal
        {"2.4e-324", std::errc::result_out_of_range, 8, -1.0}, // underflows to zero
        {"1e-999999999999", std::errc::result_out_of_range, 15, -1.0},
        {"1.7976931348623157e308", std::errc{}, 22, 1.7976931348623157e308},
        {"1.7976931348623159e308", std::errc::result_out_of_range, 22, -1.0},
        {"1e400", std::errc::result_out_of_range, 5, -1.0},
        // Halfway between two doubles, decided by a digit far out.
        {"9007199254740993", std::errc{}, 16, 9007199254740992.0},
        {"9007199254740993.0000000000000000000001", std::errc{}, 39, 9007199254740994.0},
        {"", std::errc::invalid_argument, 0, -1.0},
        {"-", std::errc::invalid_argument, 0, -1.0},
        {".", std::errc::invalid_argument, 0, -1.0},
        {"e5", std::errc::invalid_argument, 0, -1.0},
        {"+1", std::errc::invalid_argument, 0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = ParseWith(true, c.text);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.used, c.used);
        EXPECT_EQ(BitCast<std::uint64_t>(parsed.value), BitCast<std::uint64_t>(c.value));
    }
}

// Random decimal texts of every length and exponent, parsed both ways.
TEST(CharconvFallbackTest, AgreesWithTheStandardLibraryOnRandomTexts) {
#if !defined(__cpp_lib_to_chars)
    GTEST_SKIP() << "this standard library has no floating-point from_chars to compare with";
#endif
    std::mt19937_64 random(18);
    const auto below = [&](unsigned n) {
        return static_cast<unsigned>(random() % n);
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = below(4) == 0 ? "-" : "";
        const unsigned whole = below(25);
        for (unsigned k = 0; k < whole; ++k) {
            text += static_cast<char>('0' + below(10));
        }
        if (below(2) == 0) {
            text += '.';
            const unsigned fraction = below(25);
            for (unsigned k = 0; k < fraction; ++k) {
                text += static_cast<char>('0' + below(10));
            }
        }
        if (below(2) == 0) {
            text += below(2) == 0 ? "e" : "E-";
            text += std::to_string(below(700));
        }
        SCOPED_TRACE(text);
        const Parsed expected = ParseWith(false, text);
        const Parsed parsed = ParseWith(true, text);
        ASSERT_EQ(parsed.error, expected.error);
        ASSERT_EQ(parsed.used, expected.used);
        ASSERT_EQ(BitCast<std::uint64_t>(parsed.value), BitCast<std::uint64_t>(expected.value));
    }
}

TEST(CharconvFallbackTest, BitCastKeepsTheBits) {
    EXPECT_EQ(BitCastByCopy<double>(std::uint64_t{1035} << 52), 4096.0);
    EXPECT_EQ(BitCastByCopy<std::uint64_t>(-0.0), std::uint64_t{1} << 63);
    EXPECT_EQ(BitCastByCopy<double>(std::uint64_t{1}), 0x1p-1074);
}

} // namespace
} // namespace tallyvane
