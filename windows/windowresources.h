#pragma once

namespace tallyvane {

// Registers the icons and pictures compiled into the windows library, which
// a static library would otherwise leave out of the program.
void LoadWindowResources();

} // namespace tallyvane
