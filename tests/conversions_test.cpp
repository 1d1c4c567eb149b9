/*
 * Pins down the exact results of the calculator's text, rounding and duration conversions and of
 * its counting loop. Fixed tables cover ordinary forms and the edges of the number types, while
 * duration formatting and the loop are also compared with plain reference versions over many
 * inputs. For the loop, Visited collects what CountedLoop hands to its body, and PlainLoop
 * filtered through Audible gives the expected list. Floating-point results are compared for
 * equality without tolerance, so a change in the last bit fails. The tests share no state except
 * the process-wide C locale, which the locale test sets and puts back.
 */
#include "calculator/conversions.h"
#include "calculator/countedloop.h"
#include "referencesteps.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tallyvane {
namespace {

struct ParsedText {
    std::string text;
    double value;
};

TEST(ParseNumber, ReadsDecimalForms) {
    // The last entries sit at the edges of double: the largest finite value, the smallest
    // subnormal, and 1e-400, which underflows to zero and is accepted, whereas an overflowing
    // 1e400 has to throw.
    const std::vector<ParsedText> cases = {
        {"10", 10.0},
        {" 12 ", 12.0},
        {"\t7 \t", 7.0},
        {"-3", -3.0},
        {"+4", 4.0},
        {"10.5", 10.5},
        {"5.", 5.0},
        {".5", 0.5},
        {"1e2", 100.0},
        {"1E+2", 100.0},
        {"25e-1", 2.5},
        {"-.25", -0.25},
        {"007", 7.0},
        {"0.1", 0.1},
        {"1e-400", 0.0},
        {"1.7976931348623157e308", 0x1.fffffffffffffp1023},
        {"4.9e-324", 0x1p-1074},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseNumber(text), value) << '"' << text << '"';
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign kept by an underflowing negative number
    // needs its own check.
    EXPECT_TRUE(std::signbit(ParseNumber("-1e-999")));
}

TEST(ParseNumber, RejectsEverythingElse) {
    // Spaces and tabs around a number are accepted, but a newline is not, hence "7\n". A valid
    // prefix is no excuse either: "12abc" and "1.2.3" must fail as a whole.
    const std::vector<std::string> cases = {
        "",         " ",
        "abc",      "nan",
        "inf",      "-inf",
        "infinity", "0x10",
        "1_000",    "1,5",
        "1 000",    "--1",
        "+-1",      "1e",
        "1e+",      "e5",
        ".",        "-.",
        "1.2.3",    "1d2",
        "12abc",    "7\n",
        "\xff",     "1e400",
        "-1e400",   "1e99999999999999999999",
        "\xd9\xa3", // Arabic-Indic digit three
    };
    for (const auto& text : cases) {
        EXPECT_THROW(ParseNumber(text), CalculationError) << '"' << text << '"';
    }
}

TEST(ParseNumber, TakesLongDigitStringsAtTheirValue) {
    EXPECT_EQ(ParseNumber(std::string(5000, '0') + "42"), 42.0);
    // The 1 stands at the 401st decimal place, so the value is 10^-401 * 10^500 = 1e99. Mantissa
    // and exponent must be weighed together: taken alone, the first underflows to zero and the
    // second overflows. The "e-300" case below is the reverse, 10^400 * 10^-300 = 1e100.
    EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1e500"), 1e99);
    EXPECT_THROW(ParseNumber("1" + std::string(400, '0')), CalculationError);
    EXPECT_EQ(ParseNumber("1" + std::string(400, '0') + "e-300"), 1e100);
}

TEST(ParseNumber, IgnoresTheUserLocale) {
    // A German locale writes 10,5 and groups thousands with points; the
    // program's numbers must read the same whatever the user's settings.
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the WebAssembly C library has no locale but C, so no German one to set";
#endif
    // Copied into a string because a later setlocale call may overwrite the text its returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    const char* const german = "German_Germany.1252";
#else
    const char* const german = "de_DE.UTF-8";
#endif
    ASSERT_NE(std::setlocale(LC_ALL, german), nullptr) << "test locale missing";
    // Proves the comma is really in force; otherwise the checks below could pass without testing
    // anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ParseNumber("10.5"), 10.5);
    EXPECT_THROW(ParseNumber("10,5"), CalculationError);
    EXPECT_THROW(ParseNumber("1.000,5"), CalculationError);
    EXPECT_EQ(FormatDuration(1275456000), "354293:20");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(RoundToInteger, RoundsHalvesToEven) {
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and taking the floor
    // would wrongly give 1. The two values near the 32-bit limits lie outside the integer range
    // themselves but round back into it, so the range applies to the rounded result.
    const std::vector<std::pair<double, std::int32_t>> cases = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, 0},
        {-1.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-0.0, 0},
        {60.50000000000001, 61},
        {60.5, 60},
        {2147483647.4, 2147483647},
        {-2147483648.4, -2147483648},
        {1e-300, 0},
    };
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(RoundToInteger(value), rounded) << value;
    }
}

TEST(RoundToInteger, FailsOutsideThirtyTwoBits) {
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the largest result, so it
    // fails where 2147483647.4 does not.
    for (double value :
         {2147483648.0, 2147483647.5, -2147483649.0, 1e300, -1e300,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(RoundToInteger(value), CalculationError) << value;
    }
}

TEST(IntegerText, WritesTheDigits) {
    EXPECT_EQ(IntegerText(400), "400");
    EXPECT_EQ(IntegerText(-100), "-100");
    EXPECT_EQ(IntegerText(0), "0");
    // The minimum has no positive counterpart in 32 bits, so negating it before writing the digits
    // would overflow.
    EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(FormatDuration, DropsSecondsBelowAMinute) {
    // Minutes are cut off, not rounded: 3599 seconds stay at 00:59. Hours take at least two digits
    // and grow as needed: 1275456000 is 354293 hours and 1200 seconds, giving 354293:20.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "00:00"},
        {59, "00:00"},
        {60, "00:01"},
        {100, "00:01"},
        {3599, "00:59"},
        {3600, "01:00"},
        {4800, "01:20"},
        {36000, "10:00"},
        {360000, "100:00"},
        {1275456000, "354293:20"},
        {2147483647, "596523:14"},
        // Never produced by a calculation; shown as a negative duration.
        {-61, "-00:01"},
        {std::numeric_limits<std::int32_t>::min(), "-596523:14"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatDuration(seconds), text) << seconds;
    }
}

TEST(FormatDuration, AgreesWithItsStepsOverTheWholeRange) {
    std::mt19937 random(3600);
    std::uniform_int_distribution<std::int32_t> any(0, std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> seconds = {0,
                                         1,
                                         59,
                                         60,
                                         3599,
                                         3600,
                                         35999,
                                         36000,
                                         35940,
                                         359999,
                                         std::numeric_limits<std::int32_t>::max()};
    // 596523 is the last full hour in 32 bits, so hour * 3600 + 60 cannot overflow. The offsets
    // straddle each hour and its first minute, and max() lifts the -1 at hour zero back to 0.
    for (std::int32_t hour = 0; hour <= 596523; hour += 997) {
        for (int offset : {-1, 0, 1, 59, 60}) {
            seconds.push_back(std::max(0, hour * 3600 + offset));
        }
    }
    for (int i = 0; i < 100000; ++i) {
        seconds.push_back(any(random));
    }
    for (std::int32_t s : seconds) {
        ASSERT_EQ(FormatDuration(s), DurationBySteps(s)) << s;
    }
}

// The plain loop the skip has to agree with.
std::vector<double> PlainLoop(double start, double end) {
    std::vector<double> values;
    // Ends only while adding 1.0 still changes the counter; from a start like -1e300 it would run
    // forever. The end itself is included.
    for (double counter = start; counter <= end; counter += 1.0) {
        values.push_back(counter);
    }
    return values;
}

std::vector<double> Visited(double start, double end, double quietThrough) {
    std::vector<double> values;
    CountedLoop(
        start, end, [quietThrough] { return quietThrough; },
        [&](double counter) {
            // Drops quiet counters that the loop may still hand over, so a test judges only the
            // levels above quietThrough. Audible applies the same strict comparison to the plain
            // loop's values.
            if (counter > quietThrough) {
                values.push_back(counter);
            }
        });
    return values;
}

std::vector<double> Audible(const std::vector<double>& values, double quietThrough) {
    std::vector<double> audible;
    for (double value : values) {
        if (value > quietThrough) {
            audible.push_back(value);
        }
    }
    return audible;
}

TEST(CountedLoop, CountsByOneFromTheStart) {
    // Every finite counter is above minus infinity, so nothing is quiet and each visit is
    // recorded.
    const double none = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(Visited(10, 9, none), std::vector<double>{});
    EXPECT_EQ(Visited(10, 10, none), std::vector<double>{10});
    EXPECT_EQ(Visited(10.5, 12 - 1, none), (std::vector<double>{10.5}));
    EXPECT_EQ(Visited(10.5, 12, none), (std::vector<double>{10.5, 11.5}));
}

TEST(CountedLoop, SkipsQuietLevelsExactlyWhereThePlainLoopGoes) {
    // Starts the plain loop can still walk, fractional ones among them, and
    // quiet levels below and above zero.
    const std::vector<double> starts = {-1e5, -99999.3, -70000.125, -1234.5678, -3.7,
                                        -1.0, -0.3,     0.1,        2.5};
    for (double quiet : {-40.0, -1.0, 0.0, 3.0}) {
        for (double start : starts) {
            // Repeated additions carry the start's own rounding along, so a jump must land on the
            // very same doubles, not merely near them. From 0.1 with quiet level 3, for example,
            // the first value kept is the one near 3.1.
            const auto expected = Audible(PlainLoop(start, 30), quiet);
            EXPECT_EQ(Visited(start, 30, quiet), expected) << start << " quiet " << quiet;
        }
    }
}

TEST(CountedLoop, HugeNegativeStartsEndPromptly) {
    // Halves can be written down to -2^51; the step from -2^51 - 0.5 is the
    // finest the plain loop can make; the fraction must survive the jump.
    std::vector<double> halves;
    for (double level = -39.5; level <= 2; level += 1) {
        halves.push_back(level);
    }
    // Doubles of this size are 0.5 apart, so the half is still exact. Walking there would take
    // about 2^51 steps; only -39.5 to 1.5 are expected.
    EXPECT_EQ(Visited(-0x1p51 - 0.5, 2, -40), halves);
    EXPECT_EQ(Visited(-1e12, 1, 0), (std::vector<double>{1}));
    // The lowest start accepted here; one lower, -2^53, must throw instead of counting.
    EXPECT_EQ(Visited(-0x1p53 + 1, 1, 0), (std::vector<double>{1}));
    EXPECT_THROW(Visited(-0x1p53, 1, 0), CalculationError);
    EXPECT_THROW(Visited(-1e300, 1, 0), CalculationError);
    // A loop that does not run never fails, however low its start.
    EXPECT_EQ(Visited(-1e300, -1e301, 0), std::vector<double>{});
}

} // namespace
} // namespace tallyvane
