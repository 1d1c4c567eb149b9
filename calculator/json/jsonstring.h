#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyvane {

// The text as a JSON string literal, quotes included. Control characters
// (C0, DEL and C1), the bidirectional controls, the line and paragraph
// separators, quotes and backslashes are escaped, so that the literal shows
// as it is on a terminal; the rest of valid UTF-8 passes through, and every
// byte that is not part of a valid UTF-8 sequence becomes U+FFFD. The result
// is always valid JSON whatever bytes come in.
std::string JsonString(std::string_view text);
void AppendJsonString(std::string& json, std::string_view text);

// The length of the valid UTF-8 sequence starting at text[i], or 0. Overlong
// forms, surrogates and code points past U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// Text a user typed, to be shown back in a message: JsonString of at most
// its first kEchoedCharacters characters (an invalid byte counting as one),
// followed by "..." when that is not all of it.
inline constexpr std::size_t kEchoedCharacters = 200;
std::string EchoedText(std::string_view text);

} // namespace tallyvane
