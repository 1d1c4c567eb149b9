#pragma once

#include <string>
#include <string_view>

namespace tallyvane {

// The text as a JSON string literal, quotes included. Control characters,
// quotes and backslashes are escaped; valid UTF-8 passes through, and every
// byte that is not part of a valid UTF-8 sequence becomes U+FFFD, so the
// result is always valid JSON whatever bytes come in.
std::string JsonString(std::string_view text);

} // namespace tallyvane
