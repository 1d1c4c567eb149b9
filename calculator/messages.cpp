#include "messages.h"

namespace tallyvane {
namespace {

constexpr const char* kErrorTitle = "Tallyvane 1.0 - Error";

} // namespace

MessageSpec GeneralError() {
    return {"An error occured. This might be caused by invalid form values.", MessageStyle::Warning,
            kErrorTitle};
}

MessageSpec EndSkillTooHigh() {
    return {"Warning: End-skill too high", MessageStyle::Warning, kErrorTitle};
}

MessageSpec KnightMagicTooHigh() {
    return {"Warning: Magic level end-skill too high.", MessageStyle::Plain, std::nullopt};
}

MessageSpec KnightDistanceTooHigh() {
    return {"Warning: Distance fighting end-skill too high.", MessageStyle::Plain, std::nullopt};
}

MessageSpec PaladinMagicTooHigh() {
    return {"Warning: Magic level end-skill too high", MessageStyle::Warning, kErrorTitle};
}

} // namespace tallyvane
