#include "foregroundwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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

void KeepOffTaskBar(QWidget* window) {
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        return;
    }
    // Owned by a window that is never shown: Wine tells the window manager
    // that such a window is a dialog, which it focuses as it appears.
    auto* owner = new QWindow;
    static_cast<QObject*>(owner)->setParent(window);
    owner->create();
    const auto handle = reinterpret_cast<HWND>(window->winId());
    window->windowHandle()->setTransientParent(owner);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE,
                      (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
    // The frame as it is now, before the window is first shown.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
#else
    (void)window;
#endif
}

} // namespace tallyvane
