#include "leveltext.h"

#include "charconvfallback.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace tallyvane {
namespace {

// Enough significant digits to round to any count up to 17 and tell
// whether anything non-zero follows.
constexpr int kDigits = 18;

// The first kDigits significant digits of a finite value > 0, exactly, and
// the decimal exponent of the first: value = 0.d1 d2 ... * 10^exponent.
struct Digits {
    std::array<char, kDigits> digit{};
    int count = 0;
    int exponent = 0;
    bool more = false; // a non-zero digit follows those kept
};

// value = mantissa * 2^shift, mantissa < 2^53: the whole part's digits by
// repeated division, then the fraction's by repeated multiplication, in
// 32-bit limbs of a number of up to 1074 + 64 bits.
Digits ExactDigits(double value) {
    int binaryExponent = 0;
    const auto mantissa =
        static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &binaryExponent), 53));
    const int shift = binaryExponent - 53;
    constexpr int kLimbs = 36;
    std::array<std::uint32_t, kLimbs> limbs{}; // least significant first
    limbs[0] = static_cast<std::uint32_t>(mantissa);
    limbs[1] = static_cast<std::uint32_t>(mantissa >> 32);
    Digits digits;
    std::array<char, 330> whole{}; // a double's whole part has at most 309 digits
    int wholeCount = 0;
    int fractionBits = 0;
    if (shift >= 0) {
        // Shifted left by whole limbs and then bits; at most 971 + 53 bits.
        const int limbShift = shift / 32;
        const int bitShift = shift % 32;
        for (int i = kLimbs - 1; i >= 0; --i) {
            const int from = i - limbShift;
            const std::uint64_t high = from >= 0 ? limbs[static_cast<std::size_t>(from)] : 0;
            const std::uint64_t low = from >= 1 ? limbs[static_cast<std::size_t>(from - 1)] : 0;
            limbs[static_cast<std::size_t>(i)] =
                static_cast<std::uint32_t>(((high << 32 | low) << bitShift) >> 32);
        }
    } else {
        fractionBits = -shift;
    }
    // The whole part: the bits above fractionBits, divided by 10 in turn.
    std::array<std::uint32_t, kLimbs> part{};
    const int wholeLimb = fractionBits / 32;
    const int wholeBit = fractionBits % 32;
    for (int i = 0; i + wholeLimb < kLimbs; ++i) {
        const std::uint64_t low = limbs[static_cast<std::size_t>(i + wholeLimb)];
        const std::uint64_t high =
            i + wholeLimb + 1 < kLimbs ? limbs[static_cast<std::size_t>(i + wholeLimb + 1)] : 0;
        part[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>((high << 32 | low) >> wholeBit);
    }
    for (bool any = true; any;) {
        std::uint64_t remainder = 0;
        any = false;
        for (int i = kLimbs - 1; i >= 0; --i) {
            const std::uint64_t current = remainder << 32 | part[static_cast<std::size_t>(i)];
            part[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
            any = any || part[static_cast<std::size_t>(i)] != 0;
        }
        if (any || remainder != 0) {
            whole[static_cast<std::size_t>(wholeCount++)] = static_cast<char>('0' + remainder);
        }
    }
    digits.exponent = wholeCount;
    for (int i = wholeCount - 1; i >= 0; --i) {
        if (digits.count < kDigits) {
            digits.digit[static_cast<std::size_t>(digits.count++)] =
                whole[static_cast<std::size_t>(i)];
        } else {
            digits.more = digits.more || whole[static_cast<std::size_t>(i)] != '0';
        }
    }
    // The fraction: the bits below fractionBits, times 10 in turn, the
    // digit being what rises above them.
    for (int i = 0; i < kLimbs; ++i) {
        const int below = fractionBits - 32 * i; // bits of this limb that are fraction
        if (below <= 0) {
            limbs[static_cast<std::size_t>(i)] = 0;
        } else if (below < 32) {
            limbs[static_cast<std::size_t>(i)] &= (1u << below) - 1u;
        }
    }
    bool fraction = fractionBits > 0;
    while (fraction) {
        std::uint64_t carry = 0;
        fraction = false;
        for (int i = 0; i < kLimbs; ++i) {
            const std::uint64_t product =
                std::uint64_t{limbs[static_cast<std::size_t>(i)]} * 10 + carry;
            limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        const auto limb = static_cast<std::size_t>(wholeLimb);
        std::uint64_t above = limbs[limb] >> wholeBit;
        if (wholeBit != 0 && limb + 1 < kLimbs) {
            above |= std::uint64_t{limbs[limb + 1]} << (32 - wholeBit);
        }
        limbs[limb] &= wholeBit == 0 ? 0u : (1u << wholeBit) - 1u;
        if (limb + 1 < kLimbs) {
            limbs[limb + 1] = 0;
        }
        for (std::size_t i = 0; i <= limb && !fraction; ++i) {
            fraction = limbs[i] != 0;
        }
        if (digits.count == 0 && above == 0) {
            --digits.exponent;
        } else if (digits.count < kDigits) {
            digits.digit[static_cast<std::size_t>(digits.count++)] = static_cast<char>('0' + above);
        } else {
            digits.more = digits.more || above != 0 || fraction;
            break;
        }
    }
    return digits;
}

// The digits rounded to count of them, a tie to the even one, and the text
// JSON would write for them: plain where that is short, with an exponent
// otherwise.
std::string Text(bool negative, Digits digits, int count) {
    if (digits.count > count) {
        const char next = digits.digit[static_cast<std::size_t>(count)];
        bool beyond = digits.more;
        for (int i = count + 1; i < digits.count; ++i) {
            beyond = beyond || digits.digit[static_cast<std::size_t>(i)] != '0';
        }
        const bool odd = (digits.digit[static_cast<std::size_t>(count - 1)] - '0') % 2 != 0;
        digits.count = count;
        if (next > '5' || (next == '5' && (beyond || odd))) {
            int i = count - 1;
            for (; i >= 0 && digits.digit[static_cast<std::size_t>(i)] == '9'; --i) {
                digits.digit[static_cast<std::size_t>(i)] = '0';
            }
            if (i < 0) {
                digits.digit[0] = '1';
                ++digits.exponent;
            } else {
                ++digits.digit[static_cast<std::size_t>(i)];
            }
        }
    }
    while (digits.count > 1 && digits.digit[static_cast<std::size_t>(digits.count - 1)] == '0') {
        --digits.count;
    }
    std::string text = negative ? "-" : "";
    const auto digit = [&](int i) {
        return i < digits.count ? digits.digit[static_cast<std::size_t>(i)] : '0';
    };
    const int exponent = digits.exponent;
    if (exponent > -6 && exponent <= 21) {
        if (exponent <= 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent), '0');
        }
        for (int i = 0; i < std::max(digits.count, exponent); ++i) {
            if (i == exponent && exponent > 0) {
                text += '.';
            }
            text += digit(i);
        }
        return text;
    }
    text += digit(0);
    if (digits.count > 1) {
        text += '.';
        for (int i = 1; i < digits.count; ++i) {
            text += digit(i);
        }
    }
    text += exponent - 1 < 0 ? "e-" : "e+";
    text += std::to_string(std::abs(exponent - 1));
    return text;
}

} // namespace

std::string LevelText(double level) {
    if (level == std::floor(level) && std::fabs(level) < 0x1p53) {
        return std::to_string(static_cast<std::int64_t>(level));
    }
    const double magnitude = std::fabs(level);
    // Seventeen significant digits always read back as the same double;
    // fewer often do, and the fewest that do is the text.
    const Digits digits = ExactDigits(magnitude);
    std::string text;
    for (int count = 1; count <= 17; ++count) {
        text = Text(false, digits, count);
        double back = 0.0;
        const auto [end, error] = FromChars(text.data(), text.data() + text.size(), back);
        if (error == std::errc{} && end == text.data() + text.size() && back == magnitude) {
            break;
        }
    }
    return level < 0.0 ? "-" + text : text;
}

} // namespace tallyvane
