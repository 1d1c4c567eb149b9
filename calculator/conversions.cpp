#include "conversions.h"

#include "charconvfallback.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace tallyvane {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the accepted grammar by hand, so that nothing std::from_chars would
// also take (inf, nan, hexadecimal) slips through. Also works out the decimal
// order of the first significant digit (0 for units, -1 for tenths), which
// tells an overflow from an underflow when from_chars finds either.
bool IsDecimalNumber(std::string_view text, std::int64_t& order) {
    constexpr std::int64_t kSaturation = 1'000'000'000'000;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::int64_t integerDigits = 0;
    std::int64_t significantIntegerDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
        ++integerDigits;
        if (significantIntegerDigits > 0 || text[i] != '0') {
            ++significantIntegerDigits;
        }
    }
    std::int64_t fractionDigits = 0;
    std::int64_t leadingFractionZeros = 0;
    bool significantFraction = false;
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i) {
            ++fractionDigits;
            significantFraction = significantFraction || text[i] != '0';
            if (!significantFraction) {
                ++leadingFractionZeros;
            }
        }
    }
    if (integerDigits + fractionDigits == 0) {
        return false;
    }
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == n || !IsDigit(text[i])) {
            return false;
        }
        for (; i < n && IsDigit(text[i]); ++i) {
            if (exponent < kSaturation) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    order = significantIntegerDigits > 0 ? significantIntegerDigits - 1 + exponent
                                         : -(leadingFractionZeros + 1) + exponent;
    return i == n;
}

// Up to 15 digits with an optional sign, which is what a level mostly is:
// read as an integer, which every double of that size holds exactly.
bool IsShortInteger(std::string_view text, double& value) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 15) {
        return false;
    }
    std::int64_t digits = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        digits = digits * 10 + (c - '0');
    }
    value = negative ? -static_cast<double>(digits) : static_cast<double>(digits);
    return true;
}

} // namespace

std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

double ParseNumber(std::string_view text) {
    text = WithoutBlanks(text);
    if (double value = 0.0; IsShortInteger(text, value)) {
        return value;
    }
    std::int64_t order = 0;
    if (!IsDecimalNumber(text, order)) {
        throw CalculationError("not a number", CalculationErrorCode::NotANumber);
    }
    const bool negative = text.front() == '-';
    if (text.front() == '+') {
        text.remove_prefix(1); // from_chars takes no plus sign
    }
    double value = 0.0;
    const auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        if (order >= 0) {
            throw CalculationError("number too large");
        }
        // Too small for a double: it is zero as far as any figure goes.
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw CalculationError("not a number", CalculationErrorCode::NotANumber);
    }
    return value;
}

double ParseField(std::string_view text, std::string_view field) {
    try {
        return ParseNumber(text);
    } catch (const CalculationError& error) {
        throw CalculationError(error.what(), error.code(), field);
    }
}

void ThrowOutsideRange() {
    throw CalculationError("outside the 32-bit range");
}

std::int64_t RoundToInteger64(double value) {
    if (!(std::fabs(value) < 0x1p63)) {
        throw CalculationError("outside the 64-bit range");
    }
    return RoundedBelow2To63(value);
}

std::string IntegerText(std::int32_t value) {
    return std::to_string(value);
}

namespace {

// The text of a count of seconds that is not negative.
//
// The hours are seconds / 60 / 60 rounded down and the minutes seconds / 60
// rounded down, mod 60, each with a "0" before it below 10. Below 2^32 the
// two roundings of seconds / 60 / 60 stay far below the 1/3600 by which a
// quotient that is not whole misses the next whole number, so those are
// exactly the integer quotients; the text is then their digits, padded to
// two.
std::string DurationText(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    char text[24];
    char* end = text;
    if (hours < 10) {
        *end++ = '0';
    }
    end = std::to_chars(end, text + sizeof text, hours).ptr;
    *end++ = ':';
    *end++ = static_cast<char>('0' + minutes / 10);
    *end++ = static_cast<char>('0' + minutes % 10);
    return std::string(text, end);
}

} // namespace

std::string FormatDuration(std::int64_t seconds) {
    // Durations are counts of tries or mana times a positive factor and never
    // negative. Should one be, it reads as a negative duration, rather than
    // as the stray signs the plain steps would put inside both halves. The
    // magnitude of the lowest 64-bit value does not fit; no count of seconds
    // comes near it.
    if (seconds < 0) {
        std::string text = "-";
        text += DurationText(seconds == INT64_MIN ? INT64_MAX : -seconds);
        return text;
    }
    return DurationText(seconds);
}

} // namespace tallyvane
