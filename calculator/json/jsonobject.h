#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvane {

enum class JsonType { String, Number, Boolean, Null, Array, Object };

// One member of a JSON object: its key and, for a string, the decoded text;
// for any other value, its JSON text as it came (a number's digits, true,
// a nested array).
struct JsonMember {
    std::string key;
    JsonType type;
    std::string value;
};

// Reads text that must be exactly one JSON object (RFC 8259), with
// whitespace around it allowed, into its members in order. Strict: UTF-8
// only, no trailing commas, no comments, no lone surrogates, nesting at most
// kJsonDepthLimit deep. On failure returns what is wrong, and members holds
// those read before it.
inline constexpr int kJsonDepthLimit = 32;
std::optional<std::string> ReadJsonObject(std::string_view text, std::vector<JsonMember>& members);

} // namespace tallyvane
