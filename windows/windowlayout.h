#pragma once

#include <QString>
#include <vector>

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace tallyvane {

// The windows are laid out in twips, 15 to a device-independent pixel on
// the screen they were drawn for, whose 8 pt dialog face was narrower than
// today's. So the whole layout grows by one factor: the smallest, in steps
// of 1/60, at which every caption and the widest figure each box can show
// fit in full with the fonts in use. One factor serves all three windows,
// so that they look alike; Qt's high-DPI scaling applies on top. Worked out
// once for each application font.
double LayoutFactor();

// Twips at the layout's factor, in device-independent pixels, each length
// rounded to the nearest pixel.
int Scaled(int twips);
QRect Scaled(const QRect& twips);

// Moves and sizes every control of a window from the place its form gives
// it (at 15 twips a pixel) to that place grown by the layout's factor, and
// gives the window its client size and screen position in twips, moved
// just far enough to stay on the screen. Once, right after the form is set
// up.
void ApplyWindowLayout(QWidget* window, const QPoint& twipPosition, const QSize& twipSize);

// A caption or figure as it sits in its control now: how wide it is drawn
// and how much room the control gives it, in device-independent pixels.
struct TextFit {
    const QWidget* control = nullptr;
    QString text;
    double advance = 0.0;
    double room = 0.0;
};

// The widest text each control of the window shows: labels, option buttons,
// frame titles, push buttons, the entries of a list and the text of a box.
std::vector<TextFit> TextFits(const QWidget* window);

} // namespace tallyvane
