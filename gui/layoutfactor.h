#pragma once

#include "windowlayout.h"

#include <QRect>

namespace tallyvane {

// The windows' forms are laid out in device-independent pixels of the
// screen they were drawn for, whose 8 pt dialog face was narrower than
// today's. So the whole layout grows by one factor: the smallest, in steps
// of 1/60, at which every caption and the widest figure each box can show
// fit in full with the fonts in use. One factor serves all three windows,
// so that they look alike. Worked out once for each application font.
double LayoutFactor();

// Twips at the windows' factor, in device-independent pixels.
inline int Scaled(int twips) {
    return Scaled(twips, LayoutFactor());
}
inline QRect Scaled(const QRect& twips) {
    return Scaled(twips, LayoutFactor());
}

} // namespace tallyvane
