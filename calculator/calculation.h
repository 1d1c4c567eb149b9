#pragma once

#include <array>
#include <optional>
#include <string>

namespace tallyvane {

// The title of a message box that names none of its own.
inline constexpr const char* ApplicationTitle = "Ledgerwick";

// The texts of the calculator window's fields, exactly as typed.
struct CalculationRequest {
    std::string vocation;
    bool promotionNo = false;
    std::array<std::string, 3> skillStart, skillEnd; // fist, sword/club/axe, shielding
    std::string distStart, distEnd, magStart, magEnd, expStart, expEnd;
};

// One text per output box; an absent one was not produced by this run and
// leaves its box as it was.
struct CalculationResult {
    std::optional<std::string> magMana, magDuration;
    std::array<std::optional<std::string>, 3> skillDuration;
    std::optional<std::string> minDuration, maxDuration, experience;
};

enum class MessageStyle { Warning, Plain };

struct MessageSpec {
    std::string text;
    MessageStyle style = MessageStyle::Plain;
    std::optional<std::string> title; // absent: ApplicationTitle

    bool operator==(const MessageSpec&) const = default;
};

struct CalculationOutcome {
    CalculationResult result;
    std::optional<MessageSpec> message;
};

// What the calculator window's fields hold when it opens: a Knight, promoted,
// magic 0 to 0, every skill 10 to 10, level 1 to 2.
CalculationRequest InitialRequest();

// Runs the limit checks, then magic level, the three close-combat skills,
// distance fighting and experience, in that order. A limit warning comes with
// no outputs; any other failure stops the run and comes as the general error
// with the outputs produced before it.
CalculationOutcome Calculate(const CalculationRequest& request) noexcept;

} // namespace tallyvane
