#pragma once

#include <string>
#include <string_view>

namespace tallyvane {

// Why a request could not be taken as it came: the text for the user, the
// option it concerns ("fist", "vocation"), empty when it is not one
// option's, and the code scripts tell it by.
struct RequestError {
    std::string text;
    std::string field{};
    std::string_view code = kUsageCode;

    // A request that is not of the form options take.
    static constexpr std::string_view kUsageCode = "usage";
    // A share of a level done that is not a percent a level can have done,
    // or that comes with a start that is not a whole level.
    static constexpr std::string_view kInvalidPercentCode = "invalid-percent";
    // A plan asked for a range of more levels than a plan lists.
    static constexpr std::string_view kPlanTooLongCode = "plan-too-long";
};

} // namespace tallyvane
