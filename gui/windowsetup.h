#pragma once

class QPoint;
class QWidget;

namespace tallyvane {

// Whether a window shows the program's icon from the start, or is given it
// later (the start-up window, which has nowhere to show it, puts loading
// it off until its picture is on the screen).
enum class WindowIcon { Now, Later };

// What every window does once its form is set up: the program's title, its
// icon, the windows' fonts, and the layout grown from the form's own size
// and placed at twipPosition on the screen.
void FinishWindowSetUp(QWidget* window, const QPoint& twipPosition, WindowIcon icon);

// Sets the form up on the window, then finishes it as above.
template <typename Form>
void SetUpWindow(QWidget* window, Form& ui, const QPoint& twipPosition,
                 WindowIcon icon = WindowIcon::Now) {
    ui.setupUi(window);
    FinishWindowSetUp(window, twipPosition, icon);
}

// Gives the window the program's icon.
void ShowProgramIcon(QWidget* window);

} // namespace tallyvane
