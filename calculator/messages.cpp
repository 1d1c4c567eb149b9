#include "messages.h"

#include "calculator/version.h"

namespace tallyvane {
namespace {

std::string ErrorTitle() {
    return std::string(kProductTitle) + " - Error";
}

} // namespace

MessageSpec GeneralError() {
    return {"An error occured. This might be caused by invalid form values.", MessageStyle::Warning,
            ErrorTitle()};
}

MessageSpec EndSkillTooHigh() {
    return {"Warning: End-skill too high", MessageStyle::Warning, ErrorTitle()};
}

MessageSpec KnightMagicTooHigh() {
    return {"Warning: Magic level end-skill too high.", MessageStyle::Plain, std::nullopt};
}

MessageSpec KnightDistanceTooHigh() {
    return {"Warning: Distance fighting end-skill too high.", MessageStyle::Plain, std::nullopt};
}

MessageSpec PaladinMagicTooHigh() {
    return {"Warning: Magic level end-skill too high", MessageStyle::Warning, ErrorTitle()};
}

} // namespace tallyvane
