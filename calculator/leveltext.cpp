#include "leveltext.h"

#include "charconvfallback.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tallyvane {
namespace {

// The exact decimal digits of a finite positive double, as many as asked
// for, and the decimal exponent of the first: value = 0.d1 d2 ... * 10^exponent.
// sticky tells whether any non-zero digit follows those given.
struct Digits {
    std::string digits;
    int exponent = 0;
    bool sticky = false;
};

// A whole number of any size, in 32-bit limbs, least significant first:
// just enough arithmetic for the digits of a double.
class Whole {
public:
    explicit Whole(std::uint64_t value) {
        for (; value != 0; value >>= 32) {
            m_limbs.push_back(static_cast<std::uint32_t>(value));
        }
    }
    bool IsZero() const { return m_limbs.empty(); }
    void ShiftLeft(int bits) {
        const int limbs = bits / 32;
        const int rest = bits % 32;
        m_limbs.insert(m_limbs.begin(), static_cast<std::size_t>(limbs), 0u);
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : m_limbs) {
                const std::uint64_t shifted = (static_cast<std::uint64_t>(limb) << rest) | carry;
                limb = static_cast<std::uint32_t>(shifted);
                carry = static_cast<std::uint32_t>(shifted >> 32);
            }
            if (carry != 0) {
                m_limbs.push_back(carry);
            }
        }
    }
    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : m_limbs) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    }
    // Divides by divisor in place and returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto limb = m_limbs.rbegin(); limb != m_limbs.rend(); ++limb) {
            const std::uint64_t current = (remainder << 32) | *limb;
            *limb = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }
    // The whole part of this / 2^bits, which must fit in a digit; this keeps
    // the fraction.
    std::uint32_t TakeAbove(int bits) {
        const std::size_t limb = static_cast<std::size_t>(bits / 32);
        const int rest = bits % 32;
        std::uint64_t above = 0;
        if (limb < m_limbs.size()) {
            above = m_limbs[limb] >> rest;
            if (rest != 0 && limb + 1 < m_limbs.size()) {
                above |= static_cast<std::uint64_t>(m_limbs[limb + 1]) << (32 - rest);
            }
            m_limbs.resize(limb + 1);
            m_limbs[limb] &= rest == 0 ? 0u : (1u << rest) - 1u;
            Trim();
        }
        return static_cast<std::uint32_t>(above);
    }

private:
    void Trim() {
        while (!m_limbs.empty() && m_limbs.back() == 0) {
            m_limbs.pop_back();
        }
    }
    std::vector<std::uint32_t> m_limbs;
};

// The digits of value > 0, exactly: all of its whole part, then those of
// its fraction until there are count in all.
Digits ExactDigits(double value, int count) {
    int binaryExponent = 0;
    const double fraction = std::frexp(value, &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = binaryExponent - 53; // value = mantissa * 2^shift
    const int fractionBits = shift < 0 ? -shift : 0;
    Whole integerPart(0);
    Whole fractionPart(0);
    if (shift >= 0) {
        integerPart = Whole(mantissa);
        integerPart.ShiftLeft(shift);
    } else if (fractionBits < 64) {
        integerPart = Whole(mantissa >> fractionBits);
        fractionPart = Whole(mantissa & ((std::uint64_t{1} << fractionBits) - 1));
    } else {
        fractionPart = Whole(mantissa);
    }
    Digits result;
    while (!integerPart.IsZero()) {
        result.digits.insert(result.digits.begin(),
                             static_cast<char>('0' + integerPart.Divide(10)));
    }
    result.exponent = static_cast<int>(result.digits.size());
    while (static_cast<int>(result.digits.size()) < count && !fractionPart.IsZero()) {
        fractionPart.Multiply(10);
        const auto digit = static_cast<char>('0' + fractionPart.TakeAbove(fractionBits));
        if (result.digits.empty() && digit == '0') {
            --result.exponent;
        } else {
            result.digits += digit;
        }
    }
    result.sticky = !fractionPart.IsZero();
    return result;
}

// The digits rounded to count significant ones, a tie going to the even
// one; the exponent grows when the rounding carries out of the first.
Digits RoundedTo(const Digits& exact, int count) {
    Digits rounded{exact.digits.substr(0, static_cast<std::size_t>(count)), exact.exponent, false};
    if (static_cast<int>(exact.digits.size()) <= count) {
        return rounded;
    }
    const char next = exact.digits[static_cast<std::size_t>(count)];
    bool beyond = exact.sticky;
    for (std::size_t i = static_cast<std::size_t>(count) + 1; i < exact.digits.size(); ++i) {
        beyond = beyond || exact.digits[i] != '0';
    }
    const bool odd = (rounded.digits.back() - '0') % 2 != 0;
    if (next > '5' || (next == '5' && (beyond || odd))) {
        int i = count - 1;
        while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
            rounded.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            rounded.digits.insert(rounded.digits.begin(), '1');
            rounded.digits.pop_back();
            ++rounded.exponent;
        } else {
            ++rounded.digits[static_cast<std::size_t>(i)];
        }
    }
    return rounded;
}

// 0.d1 d2 ... * 10^exponent as JSON writes numbers: plain where that is
// short, with an exponent otherwise.
std::string Written(bool negative, Digits number) {
    while (number.digits.size() > 1 && number.digits.back() == '0') {
        number.digits.pop_back();
    }
    std::string text = negative ? "-" : "";
    const int length = static_cast<int>(number.digits.size());
    if (number.exponent > 0 && number.exponent <= 21) {
        if (length <= number.exponent) {
            text += number.digits +
                    std::string(static_cast<std::size_t>(number.exponent - length), '0');
        } else {
            text += number.digits.substr(0, static_cast<std::size_t>(number.exponent)) + '.' +
                    number.digits.substr(static_cast<std::size_t>(number.exponent));
        }
    } else if (number.exponent <= 0 && number.exponent > -6) {
        text += "0." + std::string(static_cast<std::size_t>(-number.exponent), '0') + number.digits;
    } else {
        text += number.digits.substr(0, 1);
        if (length > 1) {
            text += '.' + number.digits.substr(1);
        }
        const int exponent = number.exponent - 1;
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return text;
}

} // namespace

std::string LevelText(double level) {
    if (level == 0.0) {
        return "0";
    }
    if (level == std::floor(level) && std::fabs(level) < 0x1p53) {
        return std::to_string(static_cast<std::int64_t>(level));
    }
    const bool negative = level < 0.0;
    const double magnitude = std::fabs(level);
    // Seventeen significant digits always read back as the same double;
    // fewer often do, and the fewest that do is the text.
    const Digits exact = ExactDigits(magnitude, 18);
    for (int count = 1; count <= 17; ++count) {
        const std::string text = Written(false, RoundedTo(exact, count));
        double back = 0.0;
        const auto [end, error] = FromChars(text.data(), text.data() + text.size(), back);
        if (error == std::errc{} && end == text.data() + text.size() && back == magnitude) {
            return negative ? "-" + text : text;
        }
    }
    return Written(negative, RoundedTo(exact, 17));
}

} // namespace tallyvane
