// Renders the drawings for the Windows edition, whose Qt has no SVG module:
// each becomes PNGs at one, two and three times its size, named with the
// "@2x" and "@3x" that Qt looks for on screens of those resolutions; and the
// program's icon becomes an .ico.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

// The image starts uninitialised, so it is filled with transparency first: whatever the drawing
// leaves uncovered stays see-through. The drawing is stretched to fill the given size.
QImage Render(QSvgRenderer& renderer, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the image before it is handed back, since it is still active when
    // the return value is made.
    painter.end();
    return image;
}

// Always returns false, so that a caller can report a failure and give up in a single return
// statement.
bool Fail(const QString& message) {
    std::fprintf(stderr, "windowspictures: %s\n", qPrintable(message));
    return false;
}

// Stops at the first drawing that cannot be read or written; the PNGs already saved stay in the
// folder.
bool RenderPictures(const QString& folder, const QStringList& drawings) {
    for (const QString& drawing : drawings) {
        QSvgRenderer renderer(drawing);
        if (!renderer.isValid()) {
            return Fail(QStringLiteral("cannot read ") + drawing);
        }
        const QString stem = QFileInfo(drawing).completeBaseName();
        for (int scale = 1; scale <= 3; ++scale) {
            const QString at = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
            const QString png = QDir(folder).filePath(stem + at + QStringLiteral(".png"));
            // Each scale is drawn afresh from the vector drawing, not enlarged from a smaller
            // picture: a drawing of 410 by 205 is also rendered at 820 by 410 and 1230 by 615.
            if (!Render(renderer, renderer.defaultSize() * scale).save(png, "PNG")) {
                return Fail(QStringLiteral("cannot write ") + png);
            }
        }
    }
    return true;
}

// An .ico holding PNG images, which Windows reads since Vista.
bool RenderIcon(const QString& svg, const QString& ico) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        return Fail(QStringLiteral("cannot read ") + svg);
    }
    const std::vector<int> sizes = {16, 20, 24, 32, 40, 48, 64, 256};
    std::vector<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Render(renderer, {size, size}).save(&buffer, "PNG");
        images.push_back(png);
    }
    QByteArray data;
    // The file's numbers are little-endian whatever machine this runs on.
    auto put16 = [&data](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char*>(&little), 2);
    };
    auto put32 = [&data](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char*>(&little), 4);
    };
    // The header: a reserved zero, type 1 for an icon, and the number of images.
    put16(0);
    put16(1);
    put16(static_cast<quint16>(sizes.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image: with
    // eight sizes, at 6 + 16 * 8 = 134.
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A side has a single byte, which cannot hold 256; the format writes that size as 0.
        const char side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);
        data.append(side).append(side).append('\0').append('\0');
        // One colour plane, 32 bits a pixel, then the PNG's length and its place in the file.
        put16(1);
        put16(32);
        put32(static_cast<quint32>(images[i].size()));
        put32(offset);
        offset += static_cast<quint32>(images[i].size());
    }
    // The images must follow in the order of their entries, without gaps, as the offsets above
    // were summed that way.
    for (const QByteArray& image : images) {
        data.append(image);
    }
    QFile out(ico);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        return Fail(QStringLiteral("cannot write ") + ico);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--icon")) {
        return RenderIcon(arguments[2], arguments[3]) ? 0 : 1;
    }
    // An argument starting with a dash is never taken for a folder, so a mistyped option ends in
    // the usage text.
    if (arguments.size() >= 3 && !arguments[1].startsWith(QLatin1Char('-'))) {
        QDir().mkpath(arguments[1]);
        return RenderPictures(arguments[1], arguments.mid(2)) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: windowspictures FOLDER DRAWING.svg...\n"
                         "       windowspictures --icon ICON.svg OUT.ico\n");
    return 2;
}
