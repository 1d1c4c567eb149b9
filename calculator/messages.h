#pragma once

#include "calculationerror.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallyvane {

// The title of a message box that names none of its own.
inline constexpr const char* ApplicationTitle = "Ledgerwick";

enum class MessageStyle { Warning, Plain };

// A limit the request exceeds, told before anything is worked out, or the
// general error of a run that failed on the way.
enum class MessageKind { LimitWarning, GeneralError };

// A message box: its text, its icon, and its title when it has one; for
// scripts besides, what kind of message it is, a code that stays the same
// whatever the wording, and the request field it concerns ("magEnd",
// "skillEnd0"), empty when that is not known.
struct MessageSpec {
    std::string text;
    MessageStyle style = MessageStyle::Plain;
    std::optional<std::string> title; // absent: ApplicationTitle
    MessageKind kind = MessageKind::GeneralError;
    std::string_view code{};
    std::string_view field{};

    // The same box for the user; which field led to it is not part of that.
    bool operator==(const MessageSpec& other) const {
        return text == other.text && style == other.style && title == other.title;
    }
};

// The texts the user can be shown, word for word as they have always read,
// each warning with its own code and the field whose end exceeds the limit.
MessageSpec EndSkillTooHigh(std::string_view field = {});
MessageSpec KnightMagicTooHigh(std::string_view field = {});
MessageSpec KnightDistanceTooHigh(std::string_view field = {});
MessageSpec PaladinMagicTooHigh(std::string_view field = {});

// The one message of a run that failed on the way. Without a cause its code
// is "calculation-failed"; with one, the cause's own ("not-a-number",
// "out-of-range", "unknown-vocation") and its field.
MessageSpec GeneralError();
MessageSpec GeneralError(const CalculationError& cause);

// The stable code of a CalculationError's kind.
std::string_view ErrorCodeName(CalculationErrorCode code);

} // namespace tallyvane
