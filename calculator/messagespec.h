#pragma once

#include <optional>
#include <string>

namespace tallyvane {

// The title of a message box that names none of its own.
inline constexpr const char* ApplicationTitle = "Ledgerwick";

enum class MessageStyle { Warning, Plain };

// A message box: its text, its icon, and its title when it has one.
struct MessageSpec {
    std::string text;
    MessageStyle style = MessageStyle::Plain;
    std::optional<std::string> title; // absent: ApplicationTitle

    bool operator==(const MessageSpec&) const = default;
};

} // namespace tallyvane
