/*
 * Checks the arithmetic and text conversions behind the calculator: percent shares and what they
 * leave, 64-bit rounding, durations, experience totals and level texts. The tests share no state
 * and call plain functions. The fixed tables pin down boundary values by hand. Sweeps over whole
 * ranges or seeded random numbers then compare a function with its inverse or with a second way of
 * getting the same answer. Refused input shows up as an empty optional or, from RoundToInteger64,
 * as a CalculationError.
 */
#include "calculator/charconvfallback.h"
#include "calculator/conversions.h"
#include "calculator/leveltext.h"
#include "calculator/profiles.h"
#include "calculator/share.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

TEST(ParseShare, ReadsThePercentAsItIsWritten) {
    // A share is counted in hundredths of a percent, so "37.5" is 3750. 0.29 and 0.57 are here
    // because they have no exact binary form: 0.29 * 100 in a double falls just below 29, and
    // cutting it off would give 28.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"0", 0},        {"0.01", 1},  {"37.5", 3750}, {"37.50", 3750},    {"50", 5000},
        {"99.99", 9999}, {"5.", 500},  {".5", 50},     {" 12.25\t", 1225}, {"007", 700},
        {"0.1", 10},     {"0.29", 29}, {"0.57", 57},   {"99", 9900},
    };
    for (const auto& [text, share] : cases) {
        EXPECT_EQ(ParseShare(text), share) << '"' << text << '"';
    }
}

// The range ends below 100 and stops at two decimals, so "100" and "99.999" both fail. A sign is
// refused even on zero. The long row of zeros ending in 100 must count as 100, though "007" is a
// good 7, and the 26 nines exceed 64 bits, so neither may wrap round into the range.
TEST(ParseShare, RefusesAnythingElse) {
    for (const char* text : {"",
                             " ",
                             ".",
                             "100",
                             "100.00",
                             "99.999",
                             "0.001",
                             "-1",
                             "-0",
                             "+5",
                             "1e1",
                             "5%",
                             "nan",
                             "inf",
                             "1,5",
                             "1 5",
                             "0x10",
                             "12a",
                             "\xd9\xa3",
                             "000000000000000000000100",
                             "99999999999999999999999999"}) {
        EXPECT_FALSE(ParseShare(text).has_value()) << '"' << text << '"';
    }
}

// Trailing zeros are dropped, so 3750 gives "37.5" and not "37.50". The loop then takes each share
// from 0 up to, but not including, kWholeLevel through ShareText and back, and ASSERT stops it at
// the first mismatch.
TEST(ShareText, IsReadBackAsTheSameShare) {
    EXPECT_EQ(ShareText(0), "0");
    EXPECT_EQ(ShareText(1), "0.01");
    EXPECT_EQ(ShareText(3750), "37.5");
    EXPECT_EQ(ShareText(5000), "50");
    EXPECT_EQ(ShareText(9999), "99.99");
    for (std::int32_t share = 0; share < kWholeLevel; ++share) {
        ASSERT_EQ(ParseShare(ShareText(share)), share) << share;
    }
}

// The result is amount * (10000 - share) / 10000, rounded towards positive infinity. Half of 61
// leaves 30.5, hence 31, while half of -61 leaves -30.5, hence -30. A positive amount therefore
// keeps at least 1 point even at 99.99 %.
TEST(LeftAfterShare, RoundsWhatIsLeftUpToAWholePoint) {
    struct Case {
        std::int64_t amount;
        std::int32_t share;
        std::int64_t left;
    };
    // The rows with the largest 64-bit amount need every digit right, although amount * 10000 does
    // not fit in 64 bits and a double could not hold the amount exactly.
    const std::vector<Case> cases = {
        {61, 0, 61},
        {61, 5000, 31},
        {61, 1, 61},
        {61, 9999, 1},
        {400, 3750, 250},
        {400, 9999, 1},
        {0, 5000, 0},
        {1, 9999, 1},
        {100, 1, 100},
        {10000, 1, 9999},
        {10001, 1, 10000},
        {20, 5000, 10},
        // 0.29 is no binary fraction: 100 * 0.71 is exactly 71.
        {100, 29, 100},
        {10000, 29, 9971},
        {std::numeric_limits<std::int64_t>::max(), 0, std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<std::int64_t>::max(), 5000, 4611686018427387904},
        {std::numeric_limits<std::int64_t>::max(), 9999, 922337203685478},
        {-61, 5000, -30},
    };
    for (const auto& [amount, share, left] : cases) {
        EXPECT_EQ(LeftAfterShare(amount, share), left) << amount << " less " << share;
    }
}

TEST(RoundToInteger64, RoundsAsTheThirtyTwoBitOneDoes) {
    // Ties go to the even neighbour: 0.5 gives 0, 1.5 gives 2, and both 2.5 and -2.5 give 2 in
    // size. The larger values sit where 32 bits end, where doubles lose their fractions, and at
    // the last doubles inside the 64-bit range.
    for (double value :
         {0.5, 1.5, 2.5, -2.5, 3.5, 2147483647.4, 2147483648.0, -2147483649.0, 4503599627370495.5,
          4503599627370497.0, 9007199254740993.0, 0x1p62, -0x1p63 + 1024.0, 0x1p63 - 1024.0}) {
        const std::int64_t rounded = RoundToInteger64(value);
        // RoundToInteger is asked only about values inside the 32-bit range; beyond it, the
        // half-unit bound below is the check.
        if (std::fabs(value) < 2147483647.0) {
            EXPECT_EQ(rounded, RoundToInteger(value)) << value;
        }
        EXPECT_LE(std::fabs(static_cast<double>(rounded) - value), 0.5) << value;
    }
    // This is 2^52 - 0.5, near the largest doubles that can still hold a half. The tie goes up to
    // the even 2^52.
    EXPECT_EQ(RoundToInteger64(4503599627370495.5), 4503599627370496);
    EXPECT_EQ(RoundToInteger64(-2.5), -2);
    EXPECT_EQ(RoundToInteger64(0x1p63 - 1024.0), 9223372036854774784);
    // -2^63 would fit in 64 bits but is refused as well, so the accepted range is open at both
    // ends. NaN compares false with everything, so a test that only asks whether a value is too
    // large would let it pass.
    for (double value : {0x1p63, -0x1p63, 1e300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(RoundToInteger64(value), CalculationError) << value;
    }
}

// The argument is in seconds and the text is hours and minutes: 2147483647 s is 596523 h, 14 min
// and 7 s, and the 7 s are not shown. The hours have no upper width, so they simply grow longer.
TEST(FormatDuration, GoesOnPastThirtyTwoBits) {
    EXPECT_EQ(FormatDuration(0), "00:00");
    EXPECT_EQ(FormatDuration(2147483647), "596523:14");
    EXPECT_EQ(FormatDuration(2147483648), "596523:14");
    EXPECT_EQ(FormatDuration(3600000000000), "1000000000:00");
    EXPECT_EQ(FormatDuration(std::numeric_limits<std::int64_t>::max()), "2562047788015215:30");
}

// The figures follow 50/3 * (n^3 - 6n^2 + 17n - 12): level 8 gives 50/3 * 252 = 4200. Level 507 is
// the last that fits in 32 bits. Levels of 0 and below are still worked out, to negative totals,
// and a total too large for 64 bits gives an empty optional.
TEST(ExactExperience, IsTheRoundedPolynomialWhereThatFitsThirtyTwoBits) {
    EXPECT_EQ(ExactExperience(1), 0);
    EXPECT_EQ(ExactExperience(2), 100);
    EXPECT_EQ(ExactExperience(8), 4200);
    EXPECT_EQ(ExactExperience(20), 98800);
    EXPECT_EQ(ExactExperience(507), 2146502600);
    EXPECT_EQ(ExactExperience(508), 2159279200);
    EXPECT_EQ(ExactExperience(2000), 132933899800);
    EXPECT_EQ(ExactExperience(0), -200);
    EXPECT_EQ(ExactExperience(-1), -600);
    // The highest level whose experience fits in 64 bits, and the next.
    EXPECT_EQ(ExactExperience(821009), 9223363599763206400);
    EXPECT_FALSE(ExactExperience(821010).has_value());
    EXPECT_FALSE(ExactExperience(std::numeric_limits<std::int64_t>::min()).has_value());
    // The sweep runs past the 32-bit limit at both ends, and the check on the polynomial keeps
    // RoundToInteger from being given a value it cannot hold.
    for (std::int64_t level = -600; level <= 600; ++level) {
        const double polynomial = ExperienceBeforeRounding(static_cast<double>(level));
        if (std::fabs(polynomial) < 2147483647.0) {
            ASSERT_EQ(ExactExperience(level), RoundToInteger(polynomial)) << level;
        }
    }
}

#if defined(__cpp_lib_to_chars)
// The digits of a number's text from the first non-zero one to the last
// non-zero one, the exponent left out.
std::size_t SignificantDigits(const std::string& text) {
    std::string digits;
    // Without an exponent, find_first_of returns npos and substr keeps the whole text.
    // "0.30000000000000004" leaves 030000000000000004, which counts as 17 digits.
    for (const char c : text.substr(0, text.find_first_of("eE"))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const auto first = digits.find_first_not_of('0');
    // Zero has no non-zero digit but is still written with one.
    if (first == std::string::npos) {
        return 1;
    }
    const auto last = digits.find_last_not_of('0');
    return last - first + 1;
}
#endif

// Negative zero loses its sign. Plain digits are used from 0.000001 up to 1e20, with an exponent
// at 1e-7 and from 1e21 on. 0.1 + 0.2 needs all 17 digits, because "0.3" would read back as a
// different double.
TEST(LevelText, IsTheShortestTextThatReadsBack) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {10.0, "10"},
        {-3.0, "-3"},
        {10.5, "10.5"},
        {0.1, "0.1"},
        {0.1 + 1.0, "1.1"},
        {0.1 + 2.0, "2.1"},
        {-0.25, "-0.25"},
        {1e-7, "1e-7"},
        {0.000001, "0.000001"},
        {123456.789, "123456.789"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1e22, "1e+22"},
        {-1e300, "-1e+300"},
        {5e-324, "5e-324"},
        {0.1 + 0.2, "0.30000000000000004"},
        {4503599627370495.5, "4503599627370495.5"},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(LevelText(level), text) << level;
    }
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(2000);
    for (int i = 0; i < 20000; ++i) {
        double level = 0.0;
        const std::uint64_t bits = random();
        // Copying random bits into a double reaches all exponents, tiny and huge, which a uniform
        // range of values would hardly touch.
        std::memcpy(&level, &bits, sizeof level);
        if (!std::isfinite(level) || (level == std::floor(level) && std::fabs(level) >= 0x1p53)) {
            continue; // a whole number that large is written out whole by to_chars
        }
        const std::string text = LevelText(level);
        double back = 0.0;
        // The minus sign is stepped over before reading and put back in the comparison below. The
        // end pointer must reach the end of the text, or some trailing characters were not part of
        // the number.
        const auto [end, error] =
            FromChars(text.data() + (text[0] == '-'), text.data() + text.size(), back);
        ASSERT_EQ(error, std::errc{}) << text;
        ASSERT_EQ(end, text.data() + text.size()) << text;
        ASSERT_EQ(text[0] == '-' ? -back : back, level) << text;
#if defined(__cpp_lib_to_chars)
        // As few significant digits as the standard library's shortest form.
        char shortest[64];
        // to_chars writes no terminating zero, so the text is taken from the pointer pair.
        const auto last = std::to_chars(shortest, shortest + sizeof shortest, level).ptr;
        ASSERT_EQ(SignificantDigits(text), SignificantDigits(std::string(shortest, last)))
            << text << " against " << std::string(shortest, last);
#endif
    }
}

} // namespace
} // namespace tallyvane
