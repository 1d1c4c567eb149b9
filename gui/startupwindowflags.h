#pragma once

#include <QString>
#include <Qt>

namespace tallyvane {

// Whether the program runs in a Wayland session: natively, or on the X
// server the compositor runs for X11 programs (Xwayland).
bool InWaylandSession();

// The start-up window's flags on a Qt platform ("xcb", "wayland", ...):
// no close, minimise or maximise button, and left out of the task bar.
//
// On X11 it is a tool window with only the customize hint. In a Wayland
// session neither holds as such: Qt's own title bar there draws all three
// buttons whatever the hints say, and on Xwayland Qt makes a tool window
// transient for a leader window it never maps, which the compositor's
// window manager may then never show. There it is a plain window without
// a frame, so OK is still the one way on.
//
// On Windows it is a plain window with a fixed dialog frame, kept off the
// task bar by KeepOffTaskBar: Qt shows a tool window without activating
// it, and Wine, without a desktop window of its own, then asks the window
// manager not to focus it, so that it never has the keyboard.
Qt::WindowFlags StartupWindowFlags(const QString& platform, bool waylandSession);

} // namespace tallyvane
