/*
 * Serves an icon at any size from up to three pictures of one drawing. addFile loads them and
 * sorts them by width, an order the other methods rely on; actualSize fits the drawing's
 * proportions into the size asked for, and pixmap scales a picture to that. paint goes through
 * pixmap too, after converting its rectangle to device pixels.
 */
#include "pictureiconengine.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

void PictureIconEngine::addFile(const QString& fileName, const QSize&, QIcon::Mode, QIcon::State) {
    // Qt hands over "x@2x.svg" too when the screen asks for it; all three
    // are read with the first.
    static const QRegularExpression kScale(QStringLiteral("@[0-9]x(?=\\.[^./]*$)"));
    QString name = fileName;
    name.remove(kScale);
    // The same drawing handed over again keeps its images; another one replaces them.
    if (name == m_name) {
        return;
    }
    m_name = name;
    m_images.clear();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    for (const QString& at : {QString(), QStringLiteral("@2x"), QStringLiteral("@3x")}) {
        QString file = name;
        file.insert(dot < 0 ? file.size() : dot, at);
        // The names end in .svg, the contents are PNG.
        QImageReader reader(file, "png");
        QImage image = reader.read();
        // A picture that is missing or cannot be read is left out, so m_images may hold fewer than
        // three or none.
        if (!image.isNull()) {
            m_images.push_back(std::move(image));
        }
    }
    std::sort(m_images.begin(), m_images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
}

QSize PictureIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    if (m_images.empty()) {
        return {};
    }
    // A 24 x 16 picture asked for at 48 x 48 gives 48 x 32.
    return m_images.front().size().scaled(size, Qt::KeepAspectRatio);
}

QPixmap PictureIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QSize wanted = actualSize(size, mode, state);
    if (wanted.isEmpty()) {
        return {};
    }
    // Smallest first, the first match is the closest from above: of widths 16, 32 and 48, a wanted
    // 20 takes 32. Beyond the largest, that one is scaled up; it exists, since wanted is empty
    // when there are no images.
    const auto source = std::find_if(m_images.begin(), m_images.end(), [&](const QImage& image) {
        return image.width() >= wanted.width() && image.height() >= wanted.height();
    });
    const QImage& best = source == m_images.end() ? m_images.back() : *source;
    QPixmap pixmap = QPixmap::fromImage(
        best.size() == wanted ? best
                              : best.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (mode == QIcon::Disabled || mode == QIcon::Selected) {
        QStyleOption option(0);
        option.palette = QApplication::palette();
        pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
}

QPixmap PictureIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal) {
    return pixmap(size, mode, state);
}

void PictureIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                              QIcon::State state) {
    // At a ratio of 2, a 16 x 16 rectangle asks for 32 x 32 pixels; setting the ratio on the
    // result makes it cover 16 x 16 again. What the proportions leave over is split evenly on both
    // sides.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    drawn.setDevicePixelRatio(ratio);
    const QSizeF shown = drawn.deviceIndependentSize();
    painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                rect.y() + (rect.height() - shown.height()) / 2),
                        drawn);
}

QList<QSize> PictureIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const QImage& image : m_images) {
        sizes << image.size();
    }
    return sizes;
}

bool PictureIconEngine::isNull() {
    return m_images.empty();
}

QString PictureIconEngine::key() const {
    return QStringLiteral("tallyvane-picture");
}

QIconEngine* PictureIconEngine::clone() const {
    // QImage shares its pixels until one is changed, so the copy costs little; the caller owns it.
    return new PictureIconEngine(*this);
}
