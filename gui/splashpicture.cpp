#include "splashpicture.h"

#include <QFile>
#include <QIcon>
#include <QResource>
#include <cmath>
#include <cstring>
#include <memory>

namespace tallyvane {
namespace {

constexpr QSize kDrawingSize(300, 150);

// The build's drawings are bare pixels (packaging/rendericon.cpp): read
// as they are, they need neither a decoder nor Qt's look-up of image format
// plugins, which between them took longer than drawing the vector.
QImage ReadPixels(const QString& name) {
    auto data = std::make_unique<QByteArray>(QResource(name).uncompressedData());
    quint32 size[2] = {};
    if (data->size() < qsizetype(sizeof size)) {
        return {};
    }
    std::memcpy(size, data->constData(), sizeof size);
    const qsizetype bytes = qsizetype(sizeof size) + qsizetype(size[0]) * size[1] * 4;
    if (size[0] == 0 || size[1] == 0 || size[0] > 16384 || size[1] > 16384 ||
        data->size() != bytes) {
        return {};
    }
    // Shown from where it was uncompressed to, and freed with the image.
    const auto* pixels = reinterpret_cast<const uchar*>(data->constData() + sizeof size);
    return QImage(
        pixels, static_cast<int>(size[0]), static_cast<int>(size[1]),
        static_cast<qsizetype>(size[0]) * 4, QImage::Format_RGB32,
        [](void* held) { delete static_cast<QByteArray*>(held); }, data.release());
}

} // namespace

QString PrerenderedSplashPicture(double factor, qreal devicePixelRatio) {
    // Factors come in sixtieths; scales in whole percents.
    const double sixtieths = factor * 60.0;
    const double percent = devicePixelRatio * 100.0;
    if (std::abs(sixtieths - std::round(sixtieths)) > 1e-6 ||
        std::abs(percent - std::round(percent)) > 1e-6) {
        return {};
    }
    const QString name = QStringLiteral(":/splash/%1-%2.rgb32")
                             .arg(std::lround(sixtieths))
                             .arg(std::lround(percent));
    return QFile::exists(name) ? name : QString();
}

QImage SplashPicture(double factor, qreal devicePixelRatio) {
    if (const QString name = PrerenderedSplashPicture(factor, devicePixelRatio); !name.isEmpty()) {
        QImage image = ReadPixels(name);
        if (!image.isNull()) {
            image.setDevicePixelRatio(devicePixelRatio);
            return image;
        }
    }
    // The drawing, through the SVG icon engine, which is loaded only here:
    // the common case needs no SVG code at all before the window shows.
    const QSize size(static_cast<int>(std::lround(kDrawingSize.width() * factor)),
                     static_cast<int>(std::lround(kDrawingSize.height() * factor)));
    return QIcon(QStringLiteral(":/splash.svg")).pixmap(size, devicePixelRatio).toImage();
}

} // namespace tallyvane
