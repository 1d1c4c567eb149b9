#pragma once

#include <QImage>

namespace tallyvane {

// The start-up picture for a window grown by the layout factor, on a screen
// of the given device pixel ratio: drawn at build time for the factors and
// scales most desktops have, else from the vector drawing now.
QImage SplashPicture(double factor, qreal devicePixelRatio);

// The build's own drawing for that factor and scale, or an empty name.
QString PrerenderedSplashPicture(double factor, qreal devicePixelRatio);

} // namespace tallyvane
