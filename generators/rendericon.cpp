// Renders an SVG drawing to PNGs: the program's icon at the sizes desktops
// look up in the hicolor theme, the start-up picture at the sizes the window
// shows it at most often, so that the pictures always match the drawing.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// "48" for a square, "410x205" for any other shape.
QSize ParseSize(const QString& text) {
    const QStringList sides = text.split(QLatin1Char('x'));
    const int width = sides.value(0).toInt();
    return sides.size() == 1 ? QSize(width, width) : QSize(width, sides.value(1).toInt());
}

// A picture as it is held in memory, ready to be shown without
// decoding: its width and its height, then its rows of 0xffRRGGBB pixels,
// all in the build machine's byte order.
bool SavePixels(const QImage& image, const QString& path) {
    if (image.format() != QImage::Format_RGB32) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const quint32 size[] = {static_cast<quint32>(image.width()),
                            static_cast<quint32>(image.height())};
    file.write(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y) {
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    return file.error() == QFileDevice::NoError;
}

// A picture with no transparency is kept without an alpha channel: a
// smaller file, and quicker to load and to draw.
QImage WithoutUnusedAlpha(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return image;
            }
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: rendericon DRAWING.svg SIZE OUT [SIZE OUT ...]\n"
                             "  SIZE: N for N by N pixels, or WIDTHxHEIGHT\n"
                             "  OUT: a .png, or the picture's bare pixels, opaque, as .rgb32\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const QSize size = ParseSize(QString::fromLatin1(argv[i]));
        if (size.isEmpty()) {
            std::fprintf(stderr, "rendericon: no size in %s\n", argv[i]);
            return 1;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString path = QString::fromLocal8Bit(argv[i + 1]);
        // Bare pixels are for pictures that fill their place, where any
        // stray translucence at the edges of the drawing's scaled area
        // would only show the window's background.
        if (path.endsWith(QLatin1String(".rgb32"))
                ? !SavePixels(image.convertToFormat(QImage::Format_RGB32), path)
                : !WithoutUnusedAlpha(image).save(path, "PNG")) {
            std::fprintf(stderr, "rendericon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
