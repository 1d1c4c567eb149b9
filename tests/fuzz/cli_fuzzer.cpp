// Feeds tallyvane-cli arbitrary argument vectors: whatever is passed, it
// answers with one of its exit statuses, prints nothing on a usage error,
// and with --json prints valid JSON.
//
// Input: the arguments, separated by NUL bytes.
#include "cli/commandline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        arguments.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    std::ostringstream out, err;
    const int status = tallyvane::RunCommandLine(arguments, out, err);

    Check(status == 0 || status == tallyvane::kExitLimitWarning ||
              status == tallyvane::kExitGeneralError || status == tallyvane::kExitUsage,
          "an exit status of its own");
    if (status == tallyvane::kExitUsage) {
        Check(out.str().empty(), "a usage error printed figures");
        Check(err.str().starts_with("tallyvane-cli: "), "a usage error without its reason");
        return 0;
    }
    const auto flag = [&](std::string_view name) {
        return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
    };
    if (flag("--json") && !flag("--help") && !flag("-h") && !flag("--version")) {
        Check(nlohmann::json::accept(out.str()), "--json printed invalid JSON");
    }
    Check((status == 0) == err.str().empty(), "a message without a failing status");
    return 0;
}
