#pragma once

class QWidget;

namespace tallyvane {

// Makes a window that has just appeared the active one, with the keyboard.
//
// On Windows Qt shows a tool window without activating it, and activating
// it right after show() is lost while the window is not yet on the screen
// (under Wine the window manager has not mapped it by then). Windows lets a
// process take the foreground only while it is the one the user just
// started, so this is meant for the window's own first appearance. Elsewhere
// the window manager decides, and this does nothing.
void TakeForeground(QWidget* window);

} // namespace tallyvane
