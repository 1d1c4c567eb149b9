#include "runningannouncement.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tallyvane {

void AnnounceRunning() {
#ifdef _WIN32
    // A per-user installer asks about this user's session; one for all users
    // about every session, as another user's copy holds the same files. The
    // handles stay open for the whole run, the system closes them at exit.
    CreateMutexW(nullptr, FALSE, L"Local\\" TALLYVANE_RUNNING_MUTEX);
    CreateMutexW(nullptr, FALSE, L"Global\\" TALLYVANE_RUNNING_MUTEX);
#endif
}

} // namespace tallyvane
