#pragma once

#include <cstddef>

namespace tallyvane {

// The longest request, in bytes of JSON, that a front-end takes in: longer
// ones are answered with a usage error and not kept, so that memory stays
// bounded whatever comes in.
inline constexpr std::size_t kMaxRequestBytes = 65536;

} // namespace tallyvane
