/*
 * Finishes a window whose form is already set up, in one pass from the title and optional icon to
 * the fonts and the layout.
 */
#include "windowsetup.h"

#include "calculator/version.h"
#include "layoutfactor.h"
#include "windowfonts.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>

namespace tallyvane {

void FinishWindowSetUp(QWidget* window, const QPoint& twipPosition, WindowIcon icon) {
    window->setWindowTitle(QString::fromUtf8(kProductTitle.data(), kProductTitle.size()));
    if (icon == WindowIcon::Now) {
        ShowProgramIcon(window);
    }
    ApplyWindowFonts(window);
    // Once a window only, as it grows the controls from the form's sizes.
    ApplyWindowLayout(window, twipPosition, LayoutFactor());
}

void ShowProgramIcon(QWidget* window) {
    window->setWindowIcon(QIcon(QStringLiteral(":/tallyvane.svg")));
}

} // namespace tallyvane
