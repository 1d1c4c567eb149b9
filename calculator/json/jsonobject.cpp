/*
 * Parses one JSON object in a single forward pass by recursive descent. ReadJsonObject walks the
 * outermost object itself and stores its members, while Reader holds the cursor and the grammar
 * below that. Nested values run through Value and Container, which call each other and only move
 * the cursor, so a nested value survives as the slice of text it covered. A failure anywhere
 * throws SyntaxError, which ReadJsonObject turns into its returned message.
 */
#include "jsonobject.h"

#include "jsonstring.h"

#include <cstdint>

namespace tallyvane {
namespace {

// Thrown by Reader::Fail and caught in ReadJsonObject. It does not derive from std::exception, so
// a handler for that type would miss it.
struct SyntaxError {
    std::string what;
};

// A byte a string holds as it is: printable ASCII but the quote and the
// backslash.
bool IsPlainStringByte(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x80
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// A cursor over text it does not own, so the text must outlive it. The position only moves forward
// and never passes the end, which keeps the substr calls from throwing.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_position == m_text.size(); }
    // The '\0' at the end matches no character of the grammar, so callers can compare without a
    // bounds check. A real NUL byte looks the same; AtEnd tells the two apart.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_position]; }
    std::size_t Position() const { return m_position; }
    std::string_view Since(std::size_t start) const {
        return m_text.substr(start, m_position - start);
    }

    void SkipWhitespace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++m_position;
        }
    }

    [[noreturn]] void Fail(std::string_view what) const {
        // Positions are reported from 1: for "{x}" the cursor stands at 1 when the key is missing,
        // giving "a string expected at byte 2".
        throw SyntaxError{std::string(what) + " at byte " + std::to_string(m_position + 1)};
    }

    void Expect(char c, std::string_view what) {
        if (Peek() != c || AtEnd()) {
            Fail(what);
        }
        ++m_position;
    }

    // Returns the decoded text and leaves the cursor after the closing quote. Keys, stored values
    // and nested strings all come through here, so they obey the same rules.
    std::string String() {
        Expect('"', "a string expected");
        std::string decoded;
        while (true) {
            if (AtEnd()) {
                Fail("an unterminated string");
            }
            const auto c = static_cast<unsigned char>(m_text[m_position]);
            if (c == '"') {
                ++m_position;
                return decoded;
            }
            // Raw newlines and tabs are refused too; inside a string they must come as escapes.
            if (c < 0x20) {
                Fail("a control character in a string");
            }
            if (c == '\\') {
                ++m_position;
                Escape(decoded);
                continue;
            }
            // The quote, the backslash and control characters are already ruled out, so the byte
            // at the cursor belongs to the run and the scan starts one further on.
            if (c < 0x80) {
                // A run of plain ASCII is taken at once.
                std::size_t end = m_position + 1;
                while (end < m_text.size() && IsPlainStringByte(m_text[end])) {
                    ++end;
                }
                decoded.append(m_text.substr(m_position, end - m_position));
                m_position = end;
                continue;
            }
            const std::size_t length = Utf8SequenceLength(m_text, m_position);
            if (length == 0) {
                Fail("text that is not UTF-8");
            }
            decoded.append(m_text.substr(m_position, length));
            m_position += length;
        }
    }

    // Checks the form only and converts nothing, so a number too large for a double still passes.
    void Number() {
        if (Peek() == '-') {
            ++m_position;
        }
        // A leading zero ends the whole part. Of "012" only the 0 is taken, and the caller then
        // fails on the 1, where it expects a comma or a closing bracket.
        if (Peek() == '0') {
            ++m_position;
        } else if (!Digits()) {
            Fail("a malformed number");
        }
        if (Peek() == '.') {
            ++m_position;
            if (!Digits()) {
                Fail("a malformed number");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_position;
            if (Peek() == '+' || Peek() == '-') {
                ++m_position;
            }
            if (!Digits()) {
                Fail("a malformed number");
            }
        }
    }

    void Literal(std::string_view word) {
        // Near the end substr gives a shorter piece, which compares unequal, so a cut-off word
        // such as "tru" fails here.
        if (m_text.substr(m_position, word.size()) != word) {
            Fail("an unexpected character");
        }
        m_position += word.size();
    }

    // Any value; nested ones only checked, not kept.
    JsonType Value(int depth) {
        // The first byte alone decides the kind of value. The cursor must already be past any
        // whitespace.
        switch (Peek()) {
        case '"':
            String();
            return JsonType::String;
        case 't':
            Literal("true");
            return JsonType::Boolean;
        case 'f':
            Literal("false");
            return JsonType::Boolean;
        case 'n':
            Literal("null");
            return JsonType::Null;
        case '[':
            Container(']', depth);
            return JsonType::Array;
        case '{':
            Container('}', depth);
            return JsonType::Object;
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                Number();
                return JsonType::Number;
            }
            Fail(AtEnd() ? "a value missing" : "an unexpected character");
        }
    }

private:
    // Returns whether at least one digit was taken, which is how Number refuses "-", "1." and
    // "1e".
    bool Digits() {
        const std::size_t start = m_position;
        while (Peek() >= '0' && Peek() <= '9') {
            ++m_position;
        }
        return m_position > start;
    }

    // Takes exactly four digits in either case, so "00e9" gives 0xE9. At the end of the text Peek
    // returns '\0', which fails as a malformed escape.
    std::uint32_t Hex4() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                Fail("a malformed \\u escape");
            }
            value = value << 4 | digit;
            ++m_position;
        }
        return value;
    }

    // Entered with the backslash already consumed; appends what the escape stands for.
    void Escape(std::string& decoded) {
        const char c = Peek();
        // Tested before the cursor advances, which would otherwise step past the end.
        if (AtEnd()) {
            Fail("an unterminated string");
        }
        ++m_position;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            decoded += c;
            return;
        case 'b':
            decoded += '\b';
            return;
        case 'f':
            decoded += '\f';
            return;
        case 'n':
            decoded += '\n';
            return;
        case 'r':
            decoded += '\r';
            return;
        case 't':
            decoded += '\t';
            return;
        case 'u':
            break;
        default:
            Fail("an unknown escape");
        }
        std::uint32_t codePoint = Hex4();
        // The second half of a surrogate pair cannot come first.
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            Fail("a lone surrogate");
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (m_text.substr(m_position, 2) != "\\u") {
                Fail("a lone surrogate");
            }
            m_position += 2;
            const std::uint32_t low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) {
                Fail("a lone surrogate");
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(decoded, codePoint);
    }

    // Surrogates never arrive here, as Escape refuses or combines them, so the result is valid
    // UTF-8. For example, 0xE9 becomes the bytes 0xC3 0xA9.
    static void AppendUtf8(std::string& text, std::uint32_t codePoint) {
        const auto put = [&](std::uint32_t byte) {
            text += static_cast<char>(byte);
        };
        if (codePoint < 0x80) {
            put(codePoint);
        } else if (codePoint < 0x800) {
            put(0xC0 | codePoint >> 6);
            put(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            put(0xE0 | codePoint >> 12);
            put(0x80 | (codePoint >> 6 & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        } else {
            put(0xF0 | codePoint >> 18);
            put(0x80 | (codePoint >> 12 & 0x3F));
            put(0x80 | (codePoint >> 6 & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        }
    }

    void Container(char close, int depth) {
        // The outermost object counts as depth 0 and its values start at 1, so 32 levels pass in
        // all, that object included. Refusing before descending also bounds the recursion, and
        // with it the stack that input can use.
        if (depth >= kJsonDepthLimit) {
            Fail("values nested too deeply");
        }
        ++m_position;
        SkipWhitespace();
        // Only an empty container may close here. After a comma the loop demands another member or
        // element, so "[1,]" fails on the bracket.
        if (Peek() == close) {
            ++m_position;
            return;
        }
        while (true) {
            if (close == '}') {
                String();
                SkipWhitespace();
                Expect(':', "a colon expected");
                SkipWhitespace();
            }
            Value(depth + 1);
            SkipWhitespace();
            if (Peek() == ',') {
                ++m_position;
                SkipWhitespace();
                continue;
            }
            Expect(close, close == '}' ? "a comma or } expected" : "a comma or ] expected");
            return;
        }
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

} // namespace

// Appends to members without clearing it, and keeps repeated keys as separate entries in the order
// they came.
std::optional<std::string> ReadJsonObject(std::string_view text, std::vector<JsonMember>& members) {
    Reader reader(text);
    try {
        reader.SkipWhitespace();
        reader.Expect('{', "not a JSON object");
        reader.SkipWhitespace();
        if (reader.Peek() == '}') {
            reader.Expect('}', "} expected");
        } else {
            while (true) {
                // The type and the empty value are placeholders until the value has been read.
                JsonMember member{reader.String(), JsonType::Null, {}};
                reader.SkipWhitespace();
                reader.Expect(':', "a colon expected");
                reader.SkipWhitespace();
                // Strings bypass Value, which would check them but drop the decoded text.
                if (reader.Peek() == '"') {
                    member.type = JsonType::String;
                    member.value = reader.String();
                } else {
                    // The slice runs from the first byte of the value to its last, inner
                    // whitespace included: {"a": [1, 2]} stores "[1, 2]".
                    const std::size_t start = reader.Position();
                    member.type = reader.Value(1);
                    member.value = std::string(reader.Since(start));
                }
                // Stored before the following comma or brace is checked, so a complete member
                // stays in the list even when the text right after it is wrong.
                members.push_back(std::move(member));
                reader.SkipWhitespace();
                if (reader.Peek() == ',') {
                    reader.Expect(',', "a comma expected");
                    reader.SkipWhitespace();
                    continue;
                }
                reader.Expect('}', "a comma or } expected");
                break;
            }
        }
        reader.SkipWhitespace();
        if (!reader.AtEnd()) {
            reader.Fail("text after the object");
        }
    } catch (const SyntaxError& error) {
        return error.what;
    }
    return std::nullopt;
}

} // namespace tallyvane
