#pragma once

#include "messages.h"
#include "request.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvane {

// The numbers behind the outputs' texts, as the calculation counted them:
// mana and experience points as they are, every duration in whole seconds
// (its text drops the seconds below a minute). Scripts read them; the
// windows show only the texts.
struct CalculationValues {
    std::optional<std::int32_t> magMana, magDuration;
    std::array<std::optional<std::int32_t>, 3> skillDuration;
    std::optional<std::int32_t> minDuration, maxDuration, experience;
};

// One text per output box; an absent one was not produced by this run and
// leaves its box as it was. A produced output has its value as well.
struct CalculationResult {
    std::optional<std::string> magMana, magDuration;
    std::array<std::optional<std::string>, 3> skillDuration;
    std::optional<std::string> minDuration, maxDuration, experience;
    CalculationValues values;
};

// What an output's text tells: an amount of mana ("400 Mana"), a duration
// ("219:05") or a number of experience points ("-100").
enum class OutputKind { Mana, Duration, Experience };

// One output as every front-end names it: the key scripts read it by, the
// calculator window's box that shows it, the label it goes by in text, and
// its text and value in a result.
struct OutputInfo {
    OutputKind kind;
    std::string_view key;
    std::string_view control;
    std::string_view label;
    const std::optional<std::string>& (*text)(const CalculationResult&);
    const std::optional<std::int32_t>& (*value)(const CalculationResult&);
};

// The outputs in the order the window writes them.
// clang-format off
inline constexpr std::array<OutputInfo, 8> kOutputs = {{
    {OutputKind::Mana, "magMana", "MagMana", "Magic level mana",
     [](const CalculationResult& r) -> const auto& { return r.magMana; },
     [](const CalculationResult& r) -> const auto& { return r.values.magMana; }},
    {OutputKind::Duration, "magDuration", "MagDuration", "Magic level duration",
     [](const CalculationResult& r) -> const auto& { return r.magDuration; },
     [](const CalculationResult& r) -> const auto& { return r.values.magDuration; }},
    {OutputKind::Duration, "skillDuration0", "SkillDuration(0)", "Fist fighting duration",
     [](const CalculationResult& r) -> const auto& { return r.skillDuration[0]; },
     [](const CalculationResult& r) -> const auto& { return r.values.skillDuration[0]; }},
    {OutputKind::Duration, "skillDuration1", "SkillDuration(1)", "Sword/club/axe fighting duration",
     [](const CalculationResult& r) -> const auto& { return r.skillDuration[1]; },
     [](const CalculationResult& r) -> const auto& { return r.values.skillDuration[1]; }},
    {OutputKind::Duration, "skillDuration2", "SkillDuration(2)", "Shielding duration",
     [](const CalculationResult& r) -> const auto& { return r.skillDuration[2]; },
     [](const CalculationResult& r) -> const auto& { return r.values.skillDuration[2]; }},
    {OutputKind::Duration, "minDuration", "MinDuration", "Distance fighting minimum",
     [](const CalculationResult& r) -> const auto& { return r.minDuration; },
     [](const CalculationResult& r) -> const auto& { return r.values.minDuration; }},
    {OutputKind::Duration, "maxDuration", "MaxDuration", "Distance fighting maximum",
     [](const CalculationResult& r) -> const auto& { return r.maxDuration; },
     [](const CalculationResult& r) -> const auto& { return r.values.maxDuration; }},
    {OutputKind::Experience, "experience", "Experience", "Experience",
     [](const CalculationResult& r) -> const auto& { return r.experience; },
     [](const CalculationResult& r) -> const auto& { return r.values.experience; }},
}};
// clang-format on
static_assert(sizeof(CalculationResult) ==
                  kOutputs.size() * sizeof(std::optional<std::string>) + sizeof(CalculationValues),
              "every output text of CalculationResult has its row in kOutputs");
static_assert(sizeof(CalculationValues) == kOutputs.size() * sizeof(std::optional<std::int32_t>),
              "every value of CalculationValues has its row in kOutputs");

// The output's text in a result that may be written to.
inline std::optional<std::string>& OutputText(CalculationResult& result, const OutputInfo& output) {
    return const_cast<std::optional<std::string>&>(output.text(result));
}

// The output's value in a result that may be written to.
inline std::optional<std::int32_t>& OutputValue(CalculationResult& result,
                                                const OutputInfo& output) {
    return const_cast<std::optional<std::int32_t>&>(output.value(result));
}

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
