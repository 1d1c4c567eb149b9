#pragma once

#include <QIconEngine>
#include <QImage>
#include <vector>

// Draws an icon named after a drawing ("x.svg") from the PNGs rendered from
// it at one, two and three times its size ("x.png" under the names "x.svg",
// "x@2x.svg", "x@3x.svg"), at any size asked for: the smallest of them that
// is large enough, scaled down, as the SVG renderer would draw it sharp at
// that size.
class PictureIconEngine : public QIconEngine {
public:
    PictureIconEngine() = default;

    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    QString m_name;
    // Smallest first.
    std::vector<QImage> m_images;
};
