#pragma once

namespace tallyvane {

// Lets the installer and the uninstaller see that the program is running,
// so that they stop before replacing or removing files it has open: a named
// mutex in the session's namespace and one in the machine's, held until
// the process ends. Does nothing but on Windows.
void AnnounceRunning();

} // namespace tallyvane
