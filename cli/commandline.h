#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace tallyvane {

inline constexpr int kExitLimitWarning = 1;
inline constexpr int kExitGeneralError = 2;
inline constexpr int kExitUsage = 64; // EX_USAGE

// tallyvane-cli on its arguments (the program name left out): the figures go
// to out, messages and usage errors to err. Returns the exit status.
int RunCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err);

} // namespace tallyvane
