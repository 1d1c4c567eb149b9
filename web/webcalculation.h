#pragma once

#include <string>
#include <string_view>

namespace tallyvane {

// One calculation for the web edition: a request as a JSON object (the form
// of a tallyvane-cli batch line, for example
// {"vocation":"Knight","promotion":"yes","magic":"0:50"}) in, the outcome as
// tallyvane-cli --json writes it out. A request that cannot be read comes
// back as {"error":"..."}.
std::string CalculateJson(std::string_view requestJson);

} // namespace tallyvane
