#pragma once

#include "calculator/request.h"
#include "requesterror.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyvane {

// The options a request is made of, named alike on tallyvane-cli's command
// line (--fist) and as the keys of a JSON request ("fist"): vocation (one of
// kVocations, any letter case), promotion (yes or no, any letter case), and
// the ranges magic, fist, sword, shielding, distance and level, each
// START:END with both texts passed on as typed, or START:END:PERCENT with
// the share of the start level already done (ParseShare), which needs a
// whole START.
bool IsRequestOption(std::string_view option);

// The range an option sets ("fist" is Range::Fist), or none.
std::optional<Range> RangeOfOption(std::string_view option);

// Sets the range's share of the start level done from its PERCENT, or
// says why that is not one (code RequestError::kInvalidPercentCode).
std::optional<RequestError> ApplyShare(RangeTexts& texts, std::string_view percent,
                                       std::string_view option, std::string_view prefix = "");

// Whether a range with a share has a whole start level, which a share
// needs; once the range's texts and share are all set.
std::optional<RequestError> CheckShareStart(const RangeTexts& texts, std::string_view option,
                                            std::string_view prefix = "");

// Sets the option's fields in request, or says why the value does not fit,
// naming the option as prefix followed by its name ("--fist"). option must
// be one that IsRequestOption accepts.
std::optional<RequestError> ApplyOption(CalculationRequest& request, std::string_view option,
                                        std::string_view value, std::string_view prefix = "");

// Every option of the request with its value as ApplyOption takes it back:
// the vocation, the promotion, then the ranges in kRanges' order.
std::vector<std::pair<std::string_view, std::string>>
RequestOptions(const CalculationRequest& request);

// The option a request field belongs to, and which of its two texts it is:
// "magEnd" is {"magic", "end"}, "vocation" {"vocation", ""}.
struct OptionPart {
    std::string_view option;
    std::string_view part;
};
std::optional<OptionPart> OptionOfField(std::string_view field);

} // namespace tallyvane
