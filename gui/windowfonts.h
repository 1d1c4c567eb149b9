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

// The fonts it gives: the controls' and the frames' captions'. The controls'
// face is the platform's dialog face, unless that is drawn in a serif face
// (a fresh Wine prefix has none of Windows' faces): then the first sans
// face of SansFallback's.
QFont DialogFont();
QFont CaptionFont();

// The frames' caption face among the installed ones: "MS Sans Serif", or
// its scalable twin "Microsoft Sans Serif" first, as Windows' own "MS Sans
// Serif" is a bitmap face, blocky or replaced at any size but the one it
// was drawn at; neither unless it scales. Empty for the dialog face.
QString CaptionFace(const QStringList& installed,
                    const std::function<bool(const QString&)>& scalable);

// Whether the face a font is drawn in is a serif one, by the shape of its
// capital I.
bool IsSerifFace(const QFont& font);

// The first of the sans faces the windows fall back on that is installed
// and not a serif face (a name Wine maps to one is not sans); empty if none.
QString SansFallback(const QStringList& installed,
                     const std::function<bool(const QString&)>& serif);

} // namespace tallyvane
