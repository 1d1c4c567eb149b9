/*
 * Answers a calculation request given as JSON text with JSON text. CalculateJson passes the text
 * to ReadRequest, which has JsonReader split it into key and value strings and lays these over the
 * initial request; the calculator's outcome then goes through OutcomeJson. Anything wrong with the
 * request is thrown as a RequestError from wherever it is noticed and becomes an error object in
 * CalculateJson, so the calculation runs only on a request that was read to its end.
 */
#include "webcalculation.h"

#include "calculator/calculation.h"
#include "calculator/messages.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

// TEMPORARY: the JSON reading and writing here stand in for the calculator's
// shared JSON library, which tallyvane-cli's --json and --batch are moving
// to; once it is in, CalculateJson becomes a call to it and this goes.

namespace tallyvane {
namespace {

// Thrown by value and caught only in CalculateJson, where the text becomes the caller's answer; it
// is not a std::exception.
struct RequestError {
    std::string what;
};

// Reads forward through the text once, with m_at as the only state: each method starts there and
// leaves it behind what it consumed. Use a fresh reader for each text.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    // A flat object of string values, as a batch line is.
    std::vector<std::pair<std::string, std::string>> ReadObject() {
        // Kept in the order of the text, repeats included, so the reader of the list decides what
        // a repeated key means.
        std::vector<std::pair<std::string, std::string>> members;
        Expect('{');
        // An empty object is accepted. After a comma the loop demands another string, so a
        // trailing comma is refused.
        if (!Take('}')) {
            do {
                std::string key = ReadString();
                Expect(':');
                members.emplace_back(std::move(key), ReadString());
            } while (Take(','));
            Expect('}');
        }
        // Only white space may follow the closing brace; a second object on the same line is an
        // error.
        SkipSpace();
        if (m_at != m_text.size()) {
            throw RequestError{"text after the request object"};
        }
        return members;
    }

private:
    void SkipSpace() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r')) {
            ++m_at;
        }
    }
    // Leading white space is consumed even when the character does not match, which is harmless
    // because it has no meaning between tokens. Inside a string this must not be used, as it would
    // swallow spaces of the value.
    bool Take(char c) {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) {
            throw RequestError{std::string("expected ") + c};
        }
    }
    unsigned ReadHex4() {
        if (m_at + 4 > m_text.size()) {
            throw RequestError{"short \\u escape"};
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                throw RequestError{"bad \\u escape"};
            }
        }
        return value;
    }
    // Writes the shortest UTF-8 form, six bits to each continuation byte: 0xE9 becomes 0xC3 0xA9.
    // ReadString has already joined or refused surrogates, so none arrive here.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string ReadString() {
        Expect('"');
        std::string out;
        while (true) {
            if (m_at >= m_text.size()) {
                throw RequestError{"unterminated string"};
            }
            // The plain run up to the next quote, escape or control character
            // in one piece.
            std::size_t end = m_at;
            // The cast matters where char is signed: bytes from 0x80 up would be negative, count
            // as control characters and break any UTF-8 text.
            while (end < m_text.size() && m_text[end] != '"' && m_text[end] != '\\' &&
                   static_cast<unsigned char>(m_text[end]) >= 0x20) {
                ++end;
            }
            out.append(m_text.substr(m_at, end - m_at));
            m_at = end;
            if (m_at >= m_text.size()) {
                throw RequestError{"unterminated string"};
            }
            const char c = m_text[m_at++];
            if (c == '"') {
                return out;
            }
            // The run stops only at a quote, a backslash or a control character, so what is
            // neither of the first two must be the third.
            if (c != '\\') {
                throw RequestError{"control character in a string"};
            }
            if (m_at >= m_text.size()) {
                throw RequestError{"unterminated string"};
            }
            switch (const char e = m_text[m_at++]) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t code = ReadHex4();
                if (code >= 0xD800 && code < 0xDC00 && m_at + 1 < m_text.size() &&
                    m_text[m_at] == '\\' && m_text[m_at + 1] == 'u') {
                    m_at += 2;
                    const unsigned low = ReadHex4();
                    if (low < 0xDC00 || low >= 0xE000) {
                        throw RequestError{"unpaired surrogate"};
                    }
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    throw RequestError{"unpaired surrogate"};
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                throw RequestError{"bad escape"};
            }
        }
    }

    // A view, so the text must outlive the reader; the strings handed out are copies of their own.
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Appends the text with its quotes, copying unescaped stretches whole. For a"b the quote at index
// 1 flushes a, adds the escaped quote and moves plain to 2, and the last append brings b.
void AppendJsonString(std::string& json, std::string_view text) {
    json += '"';
    std::size_t plain = 0; // start of the run not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass through unchanged, so UTF-8 stays as it is; 0x7F is escaped
        // along with the control characters.
        if (byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\') {
            continue;
        }
        json.append(text.substr(plain, i - plain));
        plain = i + 1;
        if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte == '\n') {
            json += "\\n";
        } else if (byte == '\t') {
            json += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        }
    }
    // Still valid when the last byte was escaped: plain then equals the size and substr gives an
    // empty view.
    json.append(text.substr(plain));
    json += '"';
}

std::string JsonString(std::string_view text) {
    std::string json;
    AppendJsonString(json, text);
    return json;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Lays the given keys over the initial request, so a key left out keeps its initial value and a
// repeated key takes its last one. Keys must match exactly, while vocation and promotion values
// may be in any case.
CalculationRequest ReadRequest(std::string_view json) {
    CalculationRequest request = InitialRequest();
    // The pointers lead into the local request, so the table must not outlive this function. The
    // index ties each name to its skill slot: fist 0, sword 1, shielding 2.
    const std::array<std::pair<std::string_view, std::pair<std::string*, std::string*>>, 6> ranges =
        {{
            {"magic", {&request.magStart, &request.magEnd}},
            {"fist", {&request.skillStart[0], &request.skillEnd[0]}},
            {"sword", {&request.skillStart[1], &request.skillEnd[1]}},
            {"shielding", {&request.skillStart[2], &request.skillEnd[2]}},
            {"distance", {&request.distStart, &request.distEnd}},
            {"level", {&request.expStart, &request.expEnd}},
        }};
    // The loop keeps the returned list alive, and its strings are copies, so the temporary reader
    // may go before the body runs.
    for (const auto& [key, value] : JsonReader(json).ReadObject()) {
        if (key == "vocation") {
            bool known = false;
            for (const char* vocation : {"Knight", "Paladin", "Sorcerer", "Druid"}) {
                if (EqualsIgnoringCase(value, vocation)) {
                    // Stores the spelling of the list, not the caller's: knight becomes Knight.
                    request.vocation = vocation;
                    known = true;
                }
            }
            if (!known) {
                throw RequestError{"vocation takes Knight, Paladin, Sorcerer or Druid"};
            }
            continue;
        }
        if (key == "promotion") {
            if (!EqualsIgnoringCase(value, "yes") && !EqualsIgnoringCase(value, "no")) {
                throw RequestError{"promotion takes yes or no"};
            }
            request.promotionNo = EqualsIgnoringCase(value, "no");
            continue;
        }
        bool found = false;
        for (const auto& [name, fields] : ranges) {
            if (key != name) {
                continue;
            }
            const auto colon = value.find(':');
            // Exactly one colon is required. 10:50 splits into 10 and 50; the parts are stored as
            // text, and either may be empty, with no check here that they are numbers.
            if (colon == std::string::npos || value.find(':', colon + 1) != std::string::npos) {
                throw RequestError{key + " takes START:END"};
            }
            *fields.first = value.substr(0, colon);
            *fields.second = value.substr(colon + 1);
            found = true;
        }
        if (!found) {
            throw RequestError{"unknown key " + key};
        }
    }
    return request;
}

std::string OutcomeJson(const CalculationOutcome& outcome) {
    std::string json;
    json.reserve(400);
    json += "{\"outputs\":{";
    // Empty until a first output is written, so commas stand only between members even when
    // leading outputs have no text and are left out.
    const char* separator = "";
    for (const auto& output : kOutputs) {
        if (const auto& text = output.text(outcome.result)) {
            json += separator;
            AppendJsonString(json, output.key);
            json += ':';
            AppendJsonString(json, *text);
            separator = ",";
        }
    }
    json += "},\"message\":";
    // The message member is always written, as null when there is none. A message without a title
    // gets the application's, and a style other than Warning reads Plain.
    if (const auto& message = outcome.message) {
        json += "{\"text\":";
        AppendJsonString(json, message->text);
        json += ",\"title\":";
        AppendJsonString(json, message->title.value_or(ApplicationTitle));
        json += ",\"style\":";
        AppendJsonString(json, message->style == MessageStyle::Warning ? "Warning" : "Plain");
        json += '}';
    } else {
        json += "null";
    }
    json += '}';
    return json;
}

} // namespace

std::string CalculateJson(std::string_view requestJson) {
    try {
        return OutcomeJson(Calculate(ReadRequest(requestJson)));
    } catch (const RequestError& error) {
        return "{\"error\":" + JsonString(error.what) + '}';
    }
}

} // namespace tallyvane
