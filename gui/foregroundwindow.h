#pragma once

class QWidget;

namespace tallyvane {

// Makes a window that has just appeared the active one, with the keyboard.
//
// On Windows Qt shows a tool window without activating it, so it would not
// have the keyboard until clicked. Windows lets a process take the
// foreground only while it is the one the user just started, so this is
// meant for the window's own first appearance, once it is on the screen.
// Elsewhere the window manager decides, and this does nothing.
void TakeForeground(QWidget* window);

} // namespace tallyvane
