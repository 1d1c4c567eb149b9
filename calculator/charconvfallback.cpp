#include "charconvfallback.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace tallyvane::fallback {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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
    const std::string text(first, p);
    double parsed = 0.0;
    {
        const CLocaleScope scope;
        errno = 0;
        parsed = std::strtod(text.c_str(), nullptr);
    }
    // strtod also flags a subnormal result, which from_chars returns.
    if (errno == ERANGE && (std::isinf(parsed) || (parsed == 0.0 && nonzero))) {
        return {p, std::errc::result_out_of_range};
    }
    value = parsed;
    return {p, std::errc{}};
}

std::to_chars_result FixedToChars(char* first, char* last, double value) {
    if (!std::isfinite(value)) {
        const char* word = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        const std::size_t length = std::strlen(word);
        if (static_cast<std::size_t>(last - first) < length) {
            return {last, std::errc::value_too_large};
        }
        std::memcpy(first, word, length);
        return {first + length, std::errc{}};
    }
    // "%.0f" writes the exact digits of the rounded value, and no locale
    // puts a point or a group separator into it.
    char digits[320];
    const int length = std::snprintf(digits, sizeof digits, "%.0f", value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof digits || last - first < length) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, digits, static_cast<std::size_t>(length));
    return {first + length, std::errc{}};
}

} // namespace tallyvane::fallback
