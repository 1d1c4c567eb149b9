#include "windowresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace tallyvane {

void LoadWindowResources() {
    InitResources();
}

} // namespace tallyvane
