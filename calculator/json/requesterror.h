#pragma once

#include <string>

namespace tallyvane {

// Why a request could not be taken as it came: the text for the user, and
// the option it concerns ("fist", "vocation"), empty when it is not one
// option's.
struct RequestError {
    std::string text;
    std::string field{};
};

} // namespace tallyvane
