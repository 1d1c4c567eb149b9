#include "messages.h"

#include "calculator/version.h"

namespace tallyvane {
namespace {

std::string ErrorTitle() {
    return std::string(kErrorTitle);
}

MessageSpec Warning(std::string text, MessageStyle style, std::optional<std::string> title,
                    std::string_view code, std::string_view field) {
    // The values are matched to MessageSpec's members by position. Code and field have the same
    // type, so swapping them would still compile.
    return {std::move(text), style, std::move(title), MessageKind::LimitWarning, code, field};
}

} // namespace

MessageSpec GeneralError() {
    return {"An error occured. This might be caused by invalid form values.", MessageStyle::Warning,
            ErrorTitle(), MessageKind::GeneralError, "calculation-failed"};
}

MessageSpec GeneralError(const CalculationError& cause) {
    // Only code and field change, and operator== ignores both, so the result equals GeneralError()
    // without a cause.
    MessageSpec message = GeneralError();
    message.code = ErrorCodeName(cause.code());
    message.field = cause.field();
    return message;
}

std::string_view ErrorCodeName(CalculationErrorCode code) {
    switch (code) {
    case CalculationErrorCode::NotANumber:
        return "not-a-number";
    case CalculationErrorCode::OutOfRange:
        return "out-of-range";
    case CalculationErrorCode::UnknownVocation:
        return "unknown-vocation";
    }
    // Reached only by a value outside the enumerators; it matches the code of an error without a
    // cause.
    return "calculation-failed";
}

MessageSpec EndSkillTooHigh(std::string_view field) {
    return Warning("Warning: End-skill too high", MessageStyle::Warning, ErrorTitle(),
                   "skill-end-too-high", field);
}

MessageSpec KnightMagicTooHigh(std::string_view field) {
    return Warning("Warning: Magic level end-skill too high.", MessageStyle::Plain, std::nullopt,
                   "knight-magic-end-too-high", field);
}

MessageSpec KnightDistanceTooHigh(std::string_view field) {
    return Warning("Warning: Distance fighting end-skill too high.", MessageStyle::Plain,
                   std::nullopt, "knight-distance-end-too-high", field);
}

// Unlike the Knight's text, this one has no final period; operator== compares texts, so the
// difference counts.
MessageSpec PaladinMagicTooHigh(std::string_view field) {
    return Warning("Warning: Magic level end-skill too high", MessageStyle::Warning, ErrorTitle(),
                   "paladin-magic-end-too-high", field);
}

} // namespace tallyvane
