#pragma once

#include "calculator/calculation.h"
#include "requestjson.h"

#include <optional>
#include <string_view>

namespace tallyvane {

// The options a request is made of, named alike on tallyvane-cli's command
// line (--fist) and as the keys of a JSON request ("fist"): vocation (one of
// kVocations, any letter case), promotion (yes or no, any letter case), and
// the ranges magic, fist, sword, shielding, distance and level, each
// START:END with both texts passed on as typed.
bool IsRequestOption(std::string_view option);

// Sets the option's fields in request, or says why the value does not fit,
// naming the option as prefix followed by its name ("--fist"). option must
// be one that IsRequestOption accepts.
std::optional<RequestError> ApplyOption(CalculationRequest& request, std::string_view option,
                                        std::string_view value, std::string_view prefix = "");

// The option a request field belongs to, and which of its two texts it is:
// "magEnd" is {"magic", "end"}, "vocation" {"vocation", ""}.
struct OptionPart {
    std::string_view option;
    std::string_view part;
};
std::optional<OptionPart> OptionOfField(std::string_view field);

} // namespace tallyvane
