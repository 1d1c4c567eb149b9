#pragma once

class QWidget;

namespace tallyvane {

// Brings what Qt holds as a shown window's place on the screen in line with
// where the X server shows it, so that assistive technology, which reads it
// from Qt, finds the window and its controls where they are.
//
// Qt takes a window's place from the X server when told that the window
// changed, and a window manager reparenting a new window into its frame
// tells so before it has moved the frame into place. A window with a frame
// of its own is told again once the frame is placed, as the frame moves the
// window within it; a window without a frame (the start-up window on X11)
// that the manager places where it asked is not, and Qt kept the frame's
// first place, the screen's corner. Meant for once the window is on the
// screen; on any other window system this does nothing.
void TakePlaceFromWindowSystem(QWidget* window);

} // namespace tallyvane
