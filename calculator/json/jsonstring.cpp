#include "jsonstring.h"

#include <algorithm>
#include <cstdint>

namespace tallyvane {
namespace {

// Writes four hex digits, enough only up to 0xFFFF. The callers stay within that: control
// characters, and the ShownEscaped set, which ends at 0x2069.
void AppendEscape(std::string& json, std::uint32_t codePoint) {
    constexpr char kHex[] = "0123456789abcdef";
    json += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        json += kHex[(codePoint >> shift) & 0xF];
    }
}

// Expects a sequence of two to four bytes that Utf8SequenceLength has accepted; a single byte
// would fall into the default case and be read past its end. The bytes 0xC3 0xA9 give 3 << 6 |
// 0x29 = 0xE9.
std::uint32_t CodePoint(std::string_view sequence) {
    const auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[k]));
    };
    switch (sequence.size()) {
    case 2:
        return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
        return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default:
        return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
               (byte(3) & 0x3F);
    }
}

// Characters that would steer a terminal or reorder the text around them.
bool ShownEscaped(std::uint32_t codePoint) {
    return (codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x061C || codePoint == 0x200E ||
           codePoint == 0x200F || codePoint == 0x2028 || codePoint == 0x2029 ||
           (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

} // namespace

// Returns the length in bytes of the character starting at i, or 0 when it is malformed or cut
// off. The index must lie inside the text, as the lead byte is read unchecked.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: 0xF0 needs at least 0x90 to avoid an overlong form, and 0xF4 at
        // most 0x8F to stay within 0x10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Must come before the loop, which reads all the bytes the lead promises.
    if (i + length > text.size()) {
        return 0;
    }
    // Only the second byte has a narrowed range; the others are plain
    // continuation bytes.
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

namespace {

// Leaves out 0x7F, which is therefore written as an escape, although the reader accepts it raw.
bool IsPlainAscii(unsigned char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

} // namespace

void AppendJsonString(std::string& json, std::string_view text) {
    // Nearly every text an answer carries is plain ASCII: one scan and one
    // append. No reserve here: libc++ before 15 reallocates on any reserve
    // that differs from the capacity, shrinking included.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return IsPlainAscii(static_cast<unsigned char>(c)); })) {
        json.push_back('"');
        json.append(text.data(), text.size());
        json.push_back('"');
        return;
    }
    json += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Printable ASCII other than the quote and the backslash goes as it
        // is, a run at a time.
        std::size_t plain = i;
        while (plain < text.size() && IsPlainAscii(static_cast<unsigned char>(text[plain]))) {
            ++plain;
        }
        if (plain > i) {
            json.append(text, i, plain - i);
            i = plain;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(json, c);
        } else if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                json += "\\ufffd";
                ++i;
                continue;
            }
            const std::string_view sequence = text.substr(i, length);
            if (const std::uint32_t codePoint = CodePoint(sequence); ShownEscaped(codePoint)) {
                AppendEscape(json, codePoint);
            } else {
                json.append(sequence);
            }
            i += length;
            continue;
        } else {
            json += static_cast<char>(c);
        }
        ++i;
    }
    json += '"';
}

std::string JsonString(std::string_view text) {
    std::string json;
    // Room for the text and its two quotes; escapes can still make it grow.
    json.reserve(text.size() + 2);
    AppendJsonString(json, text);
    return json;
}

std::string EchoedText(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kEchoedCharacters;
         ++characters) {
        const std::size_t length = Utf8SequenceLength(text, end);
        end += length == 0 ? 1 : length;
    }
    std::string echoed = JsonString(text.substr(0, end));
    // The dots go after the closing quote, where they cannot be mistaken for part of the text.
    if (end < text.size()) {
        echoed += "...";
    }
    return echoed;
}

} // namespace tallyvane
