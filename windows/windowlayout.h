#pragma once

#include <QString>
#include <vector>

class QPoint;
class QRect;
class QWidget;

namespace tallyvane {

// The forms are laid out in device-independent pixels of the screen they
// were drawn for (15 twips each), whose 8 pt dialog face was narrower than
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

// Grows the window and every control of it from the size and place its
// form gives them to those grown by the layout's factor, and moves the
// window to its screen position in twips, just far enough to stay on the
// screen. Once, right after the form is set up.
void ApplyWindowLayout(QWidget* window, const QPoint& twipPosition);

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
