#include "foregroundwindow.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tallyvane {

void TakeForeground(QWidget* window) {
#ifdef Q_OS_WIN
    // The offscreen platform the tests use has no window handles.
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return;
    }
    const auto handle = reinterpret_cast<HWND>(window->winId());
    SetForegroundWindow(handle);
    SetFocus(handle);
#else
    (void)window;
#endif
}

} // namespace tallyvane
