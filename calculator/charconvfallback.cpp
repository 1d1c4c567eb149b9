#include "charconvfallback.h"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace tallyvane::fallback {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

#ifdef _WIN32
// Windows has no uselocale; its strtod takes a locale of its own instead.
double StrtodInTheCLocale(const char* text) {
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, nullptr, c);
}
#else
// The "C" locale for this thread while it lives, whatever the program set,
// so that the point is the decimal point.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t m_previous;
};

double StrtodInTheCLocale(const char* text) {
    const CLocaleScope scope;
    return std::strtod(text, nullptr);
}
#endif

// The value of a number of at most 15 significant digits scaled by at most
// 10^22, in one multiplication or division of two exactly held doubles, so
// correctly rounded (Clinger's fast path) where doubles are worked out as
// doubles; nullopt for every other number.
// [first, last) is a number in the grammar FromChars accepts.
std::optional<double> QuickValue(const char* first, const char* last) {
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
    // Where doubles are worked out wider (x87), the one operation rounds
    // twice; strtod takes all of them.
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
    if (const auto quick = QuickValue(first, p)) {
        value = *quick;
        return {p, std::errc{}};
    }
    const std::string text(first, p);
    double parsed = 0.0;
    errno = 0;
    parsed = StrtodInTheCLocale(text.c_str());
    // strtod also flags a subnormal result, which from_chars returns.
    if (errno == ERANGE && (std::isinf(parsed) || (parsed == 0.0 && nonzero))) {
        return {p, std::errc::result_out_of_range};
    }
    value = parsed;
    return {p, std::errc{}};
}

} // namespace tallyvane::fallback
