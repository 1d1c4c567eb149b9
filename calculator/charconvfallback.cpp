#include "charconvfallback.h"

#include "power/bitcast.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::fallback {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a number of at most 15 significant digits scaled by at most
// 10^22, in one multiplication or division of two exactly held doubles, so
// correctly rounded (Clinger's fast path) where doubles are worked out as
// doubles; nullopt for every other number.
// [first, last) is a number in the grammar FromChars accepts.
std::optional<double> QuickValue(const char* first, const char* last) {
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
    // Where doubles are worked out wider (x87), the one operation rounds
    // twice; the exact comparison takes all of them.
    (void)first;
    (void)last;
    return std::nullopt;
#endif
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = first;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::int64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool point = false;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (mantissa == 0 && *p == '0') {
            scale -= point ? 1 : 0; // leading zeros count for nothing
            continue;
        }
        if (++digits > 15) {
            return std::nullopt;
        }
        mantissa = mantissa * 10 + (*p - '0');
        scale -= point ? 1 : 0;
    }
    if (p != last) {
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+' ? 1 : 0;
        int exponent = 0;
        for (; p != last; ++p) {
            if (exponent > 1000) {
                return std::nullopt;
            }
            exponent = exponent * 10 + (*p - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    double magnitude = static_cast<double>(mantissa);
    if (mantissa != 0) {
        if (scale < -22 || scale > 22) {
            return std::nullopt;
        }
        magnitude = scale < 0 ? magnitude / kPowersOfTen[-scale] : magnitude * kPowersOfTen[scale];
    }
    return negative ? -magnitude : magnitude;
}

// A number past the quick path's reach: its significant digits, from the
// first nonzero one, and the power of ten just left of that one, so that
// the number is 0.DIGITS times ten to that power.
struct Decimal {
    std::string digits;
    std::int64_t exponent = 0;
};

// A point halfway between two doubles has at most 768 significant digits,
// so a number cut after 800 digits, with a 1 in place of whatever nonzero
// digits followed, lies on the same side of each of those points as the
// whole number, and rounds as it does: texts of any length take the same
// bounded work.
constexpr std::size_t kKeptDigits = 800;
// Exponents past these are out of every double's reach whatever the digits,
// even those of a text as long as memory holds, whose digits before the
// point, or zeros after it, may bring an exponent nearly as large back into
// range; clamping there keeps the sums of any text's exponent in range.
constexpr std::int64_t kExponentClamp = 1'000'000'000'000'000;

// [first, last) is a nonzero number in the grammar FromChars accepts.
Decimal ReadDecimal(const char* first, const char* last) {
    Decimal decimal;
    const char* p = first + (*first == '-' ? 1 : 0);
    bool point = false;
    bool dropped = false; // a nonzero digit past the kept ones
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
        } else if (decimal.digits.empty() && *p == '0') {
            decimal.exponent -= point ? 1 : 0;
        } else {
            decimal.exponent += point ? 0 : 1;
            if (decimal.digits.size() < kKeptDigits) {
                decimal.digits += *p;
            } else {
                dropped = dropped || *p != '0';
            }
        }
    }
    if (dropped) {
        decimal.digits += '1';
    }
    if (p != last) {
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+' ? 1 : 0;
        std::int64_t exponent = 0;
        for (; p != last; ++p) {
            exponent = std::min(exponent * 10 + (*p - '0'), kExponentClamp);
        }
        decimal.exponent += negativeExponent ? -exponent : exponent;
    }
    return decimal;
}

// Whole numbers of any size, for comparing a decimal number with a point
// halfway between two doubles exactly: 32-bit limbs, least significant
// first.
using Limbs = std::vector<std::uint32_t>;

void MultiplyAdd(Limbs& number, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : number) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        number.push_back(static_cast<std::uint32_t>(carry));
    }
}

void MultiplyByPowerOfFive(Limbs& number, std::int64_t power) {
    constexpr std::uint32_t kFiveToThe13 = 1'220'703'125;
    for (; power >= 13; power -= 13) {
        MultiplyAdd(number, kFiveToThe13, 0);
    }
    std::uint32_t rest = 1;
    for (; power > 0; --power) {
        rest *= 5;
    }
    MultiplyAdd(number, rest, 0);
}

void MultiplyByPowerOfTwo(Limbs& number, std::int64_t power) {
    number.insert(number.begin(), static_cast<std::size_t>(power / 32), 0);
    if (const int bits = static_cast<int>(power % 32); bits != 0) {
        MultiplyAdd(number, std::uint32_t{1} << bits, 0);
    }
}

int Compare(Limbs a, Limbs b) {
    for (Limbs* number : {&a, &b}) {
        while (!number->empty() && number->back() == 0) {
            number->pop_back();
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Limbs Significand(const Decimal& decimal) {
    Limbs number;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (const char digit : decimal.digits) {
        chunk = chunk * 10 + static_cast<std::uint32_t>(digit - '0');
        scale *= 10;
        if (scale == 1'000'000'000) {
            MultiplyAdd(number, scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
    MultiplyAdd(number, scale, chunk);
    return number;
}

constexpr std::uint64_t kInfinityBits = 0x7FF0'0000'0000'0000;

// The sign of the decimal number minus the point halfway between the
// nonnegative double with these bits and the next one up (infinity past the
// largest): the midpoint is (2m + 1) 2^(e - 1) for the double m 2^e.
int CompareWithMidpointAbove(const Decimal& decimal, const Limbs& significand, std::uint64_t bits) {
    const std::uint64_t biased = bits >> 52;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    const std::int64_t twos = (biased == 0 ? -1074 : static_cast<std::int64_t>(biased) - 1075) - 1;
    const std::uint64_t odd = 2 * m + 1;
    // The decimal is significand 10^tens; both sides are brought to whole
    // numbers before comparing.
    const std::int64_t tens = decimal.exponent - static_cast<std::int64_t>(decimal.digits.size());
    Limbs left = significand;
    Limbs right = {static_cast<std::uint32_t>(odd), static_cast<std::uint32_t>(odd >> 32)};
    MultiplyByPowerOfFive(tens >= 0 ? left : right, tens >= 0 ? tens : -tens);
    const std::int64_t leftTwos =
        std::max<std::int64_t>(tens, 0) + std::max<std::int64_t>(-twos, 0);
    const std::int64_t rightTwos =
        std::max<std::int64_t>(twos, 0) + std::max<std::int64_t>(-tens, 0);
    const std::int64_t common = std::min(leftTwos, rightTwos);
    MultiplyByPowerOfTwo(left, leftTwos - common);
    MultiplyByPowerOfTwo(right, rightTwos - common);
    return Compare(std::move(left), std::move(right));
}

// The high and low halves of the 128-bit product, from 32-bit halves so
// that every build has it (32-bit ones have no 128-bit integers).
std::pair<std::uint64_t, std::uint64_t> Multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;
    const std::uint64_t lowLow = (a & kLow32) * (b & kLow32);
    const std::uint64_t highLow = (a >> 32) * (b & kLow32) + (lowLow >> 32);
    const std::uint64_t lowHigh = (a & kLow32) * (b >> 32) + (highLow & kLow32);
    const std::uint64_t high = (a >> 32) * (b >> 32) + (highLow >> 32) + (lowHigh >> 32);
    return {high, (lowHigh << 32) | (lowLow & kLow32)};
}

// The bits of a nonnegative double next to the decimal number, whose
// exponent is within the range FromChars lets through, in integer
// arithmetic alone: the same on every build, and without the C library's
// strtod, whose 128-bit floating point would be a tenth of the WebAssembly
// module.
// The number's first 19 significant digits, cut after them (off by less
// than 10^-18 of it), are multiplied by ten, or by a 64-bit 0.1 (too large
// by 2^-66 of itself), once for each power of ten; after each product only
// its 64 leading bits are kept, which cuts off less than 2^-63 of it. So
// even the 342 products of the smallest numbers stray by less than 2^-54.3
// of the number, under half a unit in the last place, and rounding to 53
// bits adds at most another half: the exact comparison then takes a step,
// or two where the number is next to a power of two.
std::uint64_t NearbyBits(const Decimal& decimal) {
    const std::size_t taken = std::min<std::size_t>(decimal.digits.size(), 19);
    std::uint64_t significand = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        significand = significand * 10 + static_cast<std::uint64_t>(decimal.digits[i] - '0');
    }
    // The number is about significand 2^twos, the significand's top bit set.
    const int leadingZeros = std::countl_zero(significand);
    significand <<= leadingZeros;
    std::int64_t twos = -leadingZeros;
    constexpr std::uint64_t kTen = 0xA000'0000'0000'0000;   // 10 2^-60
    constexpr std::uint64_t kTenth = 0xCCCC'CCCC'CCCC'CCCD; // about 0.1 2^67
    const std::int64_t tens = decimal.exponent - static_cast<std::int64_t>(taken);
    for (std::int64_t i = 0; i < (tens < 0 ? -tens : tens); ++i) {
        const auto [high, low] = Multiply(significand, tens < 0 ? kTenth : kTen);
        // Both factors have their top bit set, so the product has one of its
        // top two set.
        const int shift = std::countl_zero(high);
        significand = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
        twos += (tens < 0 ? -67 : -60) + 64 - shift;
    }
    // Rounded to 53 bits, or to fewer below the least normal double: the
    // biased exponent's field is one less than that of 2^52 times the
    // double's, so that a 53-bit significand's top bit, or a rounding carried
    // into it, adds the one.
    const std::int64_t biased = twos + 63 + 1023;
    if (biased >= 2047) {
        return kInfinityBits;
    }
    const std::int64_t dropped = 11 + std::max<std::int64_t>(1 - biased, 0);
    if (dropped >= 64) {
        return 0;
    }
    const std::uint64_t rounded = (significand >> dropped) + ((significand >> (dropped - 1)) & 1);
    const std::uint64_t field = static_cast<std::uint64_t>(std::max<std::int64_t>(biased - 1, 0));
    return (field << 52) + rounded;
}

// The bits of the nonnegative double nearest the decimal number, ties to
// even (infinity or zero when out of range), starting from a guess and
// stepping to the neighbour on the number's side of each midpoint: the
// guess only decides how many steps that takes.
std::uint64_t RoundedBits(const Decimal& decimal, std::uint64_t guess) {
    const Limbs significand = Significand(decimal);
    std::uint64_t bits = std::min(guess, kInfinityBits);
    for (;;) {
        if (bits < kInfinityBits) {
            const int above = CompareWithMidpointAbove(decimal, significand, bits);
            if (above > 0 || (above == 0 && (bits & 1) != 0)) {
                ++bits;
                continue;
            }
        }
        if (bits > 0) {
            const int below = CompareWithMidpointAbove(decimal, significand, bits - 1);
            if (below < 0 || (below == 0 && (bits & 1) != 0)) {
                --bits;
                continue;
            }
        }
        return bits;
    }
}

} // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    bool nonzero = false;
    std::size_t digits = 0;
    for (; p != last && IsDigit(*p); ++p, ++digits) {
        nonzero = nonzero || *p != '0';
    }
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p, ++digits) {
            nonzero = nonzero || *p != '0';
        }
    }
    if (digits == 0) {
        return {first, std::errc::invalid_argument};
    }
    // An exponent counts only when digits follow it; otherwise the number
    // ends before the "e".
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    const bool negative = *first == '-';
    if (!nonzero) {
        value = negative ? -0.0 : 0.0;
        return {p, std::errc{}};
    }
    if (const auto quick = QuickValue(first, p)) {
        value = *quick;
        return {p, std::errc{}};
    }
    const Decimal decimal = ReadDecimal(first, p);
    // Below 10^-324 is below half the least subnormal; from 10^309 up is
    // past the largest double.
    if (decimal.exponent <= -324 || decimal.exponent >= 310) {
        return {p, std::errc::result_out_of_range};
    }
    const std::uint64_t bits = RoundedBits(decimal, NearbyBits(decimal));
    if (bits == 0 || bits == kInfinityBits) {
        return {p, std::errc::result_out_of_range};
    }
    value = BitCast<double>(bits | (negative ? std::uint64_t{1} << 63 : 0));
    return {p, std::errc{}};
}

} // namespace tallyvane::fallback
