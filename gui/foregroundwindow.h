#pragma once

class QWidget;

namespace tallyvane {

// Makes a window that has just appeared the active one, with the keyboard.
//
// Windows lets a process take the foreground only while it is the one the
// user just started, and a window shown while another program is in front
// stays behind it; this is meant for the window's own first appearance,
// once it is on the screen. Elsewhere the window manager decides, and this
// does nothing.
void TakeForeground(QWidget* window);

// Gives a window that is about to be shown no task bar button, as a tool
// window has, while it stays a window that is shown active and activated
// by a click. Its frame is a dialog's: under Wine, window managers focus a
// new dialog kept off the task bar, but a plain window so kept only when
// asked. On Windows; elsewhere the window's flags say so, and this does
// nothing.
void KeepOffTaskBar(QWidget* window);

} // namespace tallyvane
