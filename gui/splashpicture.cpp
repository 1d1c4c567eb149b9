#include "splashpicture.h"

#include <QFile>
#include <QIcon>
#include <cmath>

namespace tallyvane {
namespace {

constexpr QSize kDrawingSize(300, 150);

} // namespace

QString PrerenderedSplashPicture(double factor, qreal devicePixelRatio) {
    // Factors come in sixtieths; scales in whole percents.
    const double sixtieths = factor * 60.0;
    const double percent = devicePixelRatio * 100.0;
    if (std::abs(sixtieths - std::round(sixtieths)) > 1e-6 ||
        std::abs(percent - std::round(percent)) > 1e-6) {
        return {};
    }
    const QString name =
        QStringLiteral(":/splash/%1-%2.png").arg(std::lround(sixtieths)).arg(std::lround(percent));
    return QFile::exists(name) ? name : QString();
}

QPixmap SplashPicture(double factor, qreal devicePixelRatio) {
    QPixmap picture;
    if (const QString name = PrerenderedSplashPicture(factor, devicePixelRatio);
        !name.isEmpty() && picture.load(name)) {
        picture.setDevicePixelRatio(devicePixelRatio);
        return picture;
    }
    // The drawing, through the SVG icon engine, which is loaded only here:
    // the common case needs no SVG code at all before the window shows.
    const QSize size(static_cast<int>(std::lround(kDrawingSize.width() * factor)),
                     static_cast<int>(std::lround(kDrawingSize.height() * factor)));
    return QIcon(QStringLiteral(":/splash.svg")).pixmap(size, devicePixelRatio);
}

} // namespace tallyvane
