#pragma once

#include "enumarray.h"
#include "messages.h"
#include "request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane {

// The outputs, in the order the window writes them.
enum class Output {
    MagMana,
    MagDuration,
    FistDuration,
    SwordDuration,
    ShieldingDuration,
    MinDuration,
    MaxDuration,
    Experience
};
inline constexpr std::size_t kOutputCount = 8;

// One text per output box; an absent one was not produced by this run and
// leaves its box as it was. A produced output has its value as well: the
// number behind the text, as the calculation counted it: mana and
// experience points as they are, every duration in whole seconds (its text
// drops the seconds below a minute). Scripts read the values; the windows
// show only the texts.
struct CalculationResult {
    EnumArray<Output, std::optional<std::string>, kOutputCount> texts;
    EnumArray<Output, std::optional<std::int32_t>, kOutputCount> values;
};

// What an output's text tells: an amount of mana ("400 Mana"), a duration
// ("219:05") or a number of experience points ("-100").
enum class OutputKind { Mana, Duration, Experience };

// One output as every front-end names it: the key scripts read it by, the
// calculator window's box that shows it, and the label it goes by in text.
struct OutputInfo {
    Output output;
    OutputKind kind;
    std::string_view key;
    std::string_view control;
    std::string_view label;
};

// Every output, in Output's order.
// clang-format off
inline constexpr EnumArray<Output, OutputInfo, kOutputCount> kOutputs = {{{
    {Output::MagMana, OutputKind::Mana, "magMana", "MagMana", "Magic level mana"},
    {Output::MagDuration, OutputKind::Duration, "magDuration", "MagDuration",
     "Magic level duration"},
    {Output::FistDuration, OutputKind::Duration, "skillDuration0", "SkillDuration(0)",
     "Fist fighting duration"},
    {Output::SwordDuration, OutputKind::Duration, "skillDuration1", "SkillDuration(1)",
     "Sword/club/axe fighting duration"},
    {Output::ShieldingDuration, OutputKind::Duration, "skillDuration2", "SkillDuration(2)",
     "Shielding duration"},
    {Output::MinDuration, OutputKind::Duration, "minDuration", "MinDuration",
     "Distance fighting minimum"},
    {Output::MaxDuration, OutputKind::Duration, "maxDuration", "MaxDuration",
     "Distance fighting maximum"},
    {Output::Experience, OutputKind::Experience, "experience", "Experience", "Experience"},
}}};
// clang-format on
static_assert(InEnumOrder(kOutputs, &OutputInfo::output));

// The duration output of each close-combat range, in the window's rows.
inline constexpr std::array<Output, 3> kCloseCombatDurations = {
    Output::FistDuration, Output::SwordDuration, Output::ShieldingDuration};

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
