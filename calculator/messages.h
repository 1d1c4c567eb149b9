#pragma once

#include "messagespec.h"

namespace tallyvane {

// The texts the user can be shown, word for word as they have always read.
MessageSpec GeneralError();
MessageSpec EndSkillTooHigh();
MessageSpec KnightMagicTooHigh();
MessageSpec KnightDistanceTooHigh();
MessageSpec PaladinMagicTooHigh();

} // namespace tallyvane
