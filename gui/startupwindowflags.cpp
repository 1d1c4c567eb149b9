/*
 * Picks the start-up window's flags from the Qt platform's name and the session's environment
 * variables.
 */
#include "startupwindowflags.h"

#include <QtGlobal>

namespace tallyvane {

bool InWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

Qt::WindowFlags StartupWindowFlags(const QString& platform, bool waylandSession) {
    // Tested before the other platforms, so "xcb" inside a Wayland session gets the frameless
    // window too.
    if (waylandSession || platform.startsWith(QLatin1String("wayland"))) {
        return Qt::Window | Qt::FramelessWindowHint;
    }
    if (platform == QLatin1String("windows")) {
        return Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    }
    return Qt::Tool | Qt::CustomizeWindowHint;
}

} // namespace tallyvane
