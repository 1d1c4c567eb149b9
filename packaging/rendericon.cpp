// Renders an SVG drawing to PNGs: the program's icon at the sizes desktops
// look up in the hicolor theme, the start-up picture at the sizes the window
// shows it at most often, so that the pictures always match the drawing.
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
        std::fprintf(stderr, "usage: rendericon DRAWING.svg SIZE OUT.png [SIZE OUT.png ...]\n"
                             "  SIZE: N for N by N pixels, or WIDTHxHEIGHT\n");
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
        if (!WithoutUnusedAlpha(image).save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "rendericon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
