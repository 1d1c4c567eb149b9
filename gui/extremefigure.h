#pragma once

#include <cstddef>
#include <string_view>

namespace tallyvane {

// A figure ExtremeResults gives the output kOutputs[output], which the
// calculator window shows in the box named box.
struct ExtremeFigure {
    std::size_t output = 0;
    std::string_view box;
    std::string_view text;
};

} // namespace tallyvane
