#pragma once

#include <QFont>

class QWidget;

namespace tallyvane {

// The windows were drawn for an 8 pt dialog font with bold 8.25 pt frame
// captions in "MS Sans Serif". Gives the window the platform's dialog face at
// that size, so that every caption fits its fixed place, and each frame its
// bold caption: in "MS Sans Serif" where installed, else in the dialog face.
void ApplyWindowFonts(QWidget* window);

// The fonts it gives: the controls' and the frames' captions'.
QFont DialogFont();
QFont CaptionFont();

} // namespace tallyvane
