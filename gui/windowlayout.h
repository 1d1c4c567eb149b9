#pragma once

#include <QString>
#include <optional>
#include <vector>

class QPoint;
class QRect;
class QWidget;

namespace tallyvane {

// Forms laid out in device-independent pixels of a screen of 15 twips to
// the pixel, grown by a factor; Qt's high-DPI scaling applies on top. This
// knows no window: the factor comes from the caller.

// Twips grown by the factor, in device-independent pixels, each length
// rounded to the nearest pixel.
int Scaled(int twips, double factor);
QRect Scaled(const QRect& twips, double factor);

// The smallest number of device-independent pixels that is a whole number
// of device pixels at the ratio: 4 at 125 %, 2 at 150 %; 1 where none up to
// 8 is.
int DevicePixelStep(double ratio);

// The place moved to the nearest multiple of step, and its size grown to
// the next multiple.
QRect OnDevicePixels(const QRect& place, int step);

// Grows the window and every control of it from the size and place its
// form gives them by the factor, each edge on a whole device pixel of the
// window's screen, and moves the window to its screen position in twips,
// just far enough to stay on the screen. Once, right after the form is
// set up.
void ApplyWindowLayout(QWidget* window, const QPoint& twipPosition, double factor);

// A caption or figure as it sits in its control now: how wide it is drawn
// and how much room the control gives it, in device-independent pixels.
struct TextFit {
    const QWidget* control = nullptr;
    QString text;
    double advance = 0.0;
    double room = 0.0;
};

// The widest text the control shows, if it is one of those that show one:
// a label, option button, frame title, push button, the entries of a list
// or the text of a box.
std::optional<TextFit> TextFitOf(const QWidget* control);

// TextFitOf every named control of the window.
std::vector<TextFit> TextFits(const QWidget* window);

} // namespace tallyvane
