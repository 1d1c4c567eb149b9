#pragma once

#include "calculator/json/requestlimit.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace tallyvane {

inline constexpr int kExitLimitWarning = 1;
inline constexpr int kExitGeneralError = 2;
inline constexpr int kExitUsage = 64;   // EX_USAGE
inline constexpr int kExitIoError = 74; // EX_IOERR

// A --batch line longer than this is answered with a usage error.
inline constexpr std::size_t kMaxBatchLine = kMaxRequestBytes;

// tallyvane-cli on its arguments (the program name left out): requests of
// --batch come from in, the figures go to out, messages and usage errors to
// err, each line of it starting "tallyvane-cli: ". Returns the exit status;
// when out cannot be written or flushed it is kExitIoError.
int RunCommandLine(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
                   std::ostream& err);

} // namespace tallyvane
