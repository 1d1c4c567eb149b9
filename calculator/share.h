#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane {

// The share of the start level a character has already done, in
// hundredths of a percent: 3750 is 37.5 %. Held as an integer so that the
// percent a player types is the percent worked with, with no binary
// fraction in between. A level done in full is the next level, so it is
// always below kWholeLevel.
inline constexpr std::int32_t kWholeLevel = 10000;

// The percent as written, "37.5", "0.01", "99.99", "0", "5.", ".5": digits
// with at most two after the point, spaces or tabs around them allowed, the
// value below 100. Anything else (a sign, an exponent, a third decimal,
// 100 or more, the empty text) is none.
std::optional<std::int32_t> ParseShare(std::string_view text);

// The shortest text ParseShare reads back as the same share: "37.5",
// "0.01", "50".
std::string ShareText(std::int32_t share);

// What is left of a level's amount (its mana, tries or experience points)
// once share of it is done: amount * (100 % - share) rounded up to a whole
// point, so that a level is never taken for done before it is. Exact for
// every 64-bit amount: the product is formed as whole ten thousandths.
std::int64_t LeftAfterShare(std::int64_t amount, std::int32_t share);

} // namespace tallyvane
