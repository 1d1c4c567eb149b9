#pragma once

#include <QFont>
#include <QStringList>
#include <functional>

class QWidget;

namespace tallyvane {

// The windows were drawn for an 8 pt dialog font with bold 8.25 pt frame
// captions in "MS Sans Serif". Gives the window the platform's dialog face at
// that size, so that every caption fits its fixed place, and each frame its
// bold caption in the caption face below.
void ApplyWindowFonts(QWidget* window);

// The fonts it gives: the controls' and the frames' captions'.
QFont DialogFont();
QFont CaptionFont();

// The frames' caption face among the installed ones: "MS Sans Serif", or
// its scalable twin "Microsoft Sans Serif" first, as Windows' own "MS Sans
// Serif" is a bitmap face, blocky or replaced at any size but the one it
// was drawn at; neither unless it scales. Empty for the dialog face.
QString CaptionFace(const QStringList& installed,
                    const std::function<bool(const QString&)>& scalable);

} // namespace tallyvane
