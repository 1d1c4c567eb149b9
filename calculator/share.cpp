#include "share.h"

#include "conversions.h"

namespace tallyvane {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Rounds a quotient toward plus infinity, whatever the signs.
std::int64_t CeilingOf(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t quotient = numerator / denominator;
    const bool inexactAndPositive =
        numerator % denominator != 0 && (numerator < 0) == (denominator < 0);
    return quotient + (inexactAndPositive ? 1 : 0);
}

} // namespace

std::optional<std::int32_t> ParseShare(std::string_view text) {
    text = WithoutBlanks(text);
    std::size_t i = 0;
    std::int32_t whole = 0;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        if (whole >= 100) {
            return std::nullopt; // also keeps a long run of digits from overflowing
        }
    }
    std::int32_t hundredths = 0;
    if (i < text.size() && text[i] == '.') {
        std::int32_t scale = 10;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            if (scale == 0) {
                return std::nullopt; // a third decimal
            }
            hundredths += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (i != text.size() || digits == 0) {
        return std::nullopt;
    }
    return whole * 100 + hundredths;
}

std::string ShareText(std::int32_t share) {
    std::string text = std::to_string(share / 100);
    const std::int32_t hundredths = share % 100;
    if (hundredths != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) {
            text += static_cast<char>('0' + hundredths % 10);
        }
    }
    return text;
}

std::int64_t LeftAfterShare(std::int64_t amount, std::int32_t share) {
    // amount = q * 10000 + r with |r| < 10000, so
    // amount * left / 10000 = q * left + r * left / 10000, where q * left
    // cannot exceed amount and r * left stays below 10^8.
    const std::int64_t left = kWholeLevel - share;
    const std::int64_t q = amount / kWholeLevel;
    const std::int64_t r = amount % kWholeLevel;
    return q * left + CeilingOf(r * left, kWholeLevel);
}

} // namespace tallyvane
