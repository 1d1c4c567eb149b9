#include "windowfonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>

namespace tallyvane {

bool IsSerifFace(const QFont& face) {
    // A capital I, large: a sans face draws a bar, a serif one a stem on
    // feet. The faces' own tables would say, but many leave the field that
    // tells empty.
    QFont font = face;
    font.setPixelSize(64);
    font.setBold(false);
    font.setItalic(false);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(QLatin1Char('I')) + 32, metrics.height() + 16,
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(16, 8 + metrics.ascent()), QStringLiteral("I"));
    }
    auto inkWidth = [&image](int row) {
        const uchar* line = image.constScanLine(row);
        int width = 0;
        for (int x = 0; x < image.width(); ++x) {
            width += line[x] < 128 ? 1 : 0;
        }
        return width;
    };
    int top = -1;
    int bottom = -1;
    for (int row = 0; row < image.height(); ++row) {
        if (inkWidth(row) > 0) {
            top = top < 0 ? row : top;
            bottom = row;
        }
    }
    if (top < 0 || bottom - top < 16) {
        return false;
    }
    // Just above the foot, where a serif is widest, against the middle.
    const int stem = inkWidth((top + bottom) / 2);
    const int foot = inkWidth(bottom - 1);
    return stem > 0 && 2 * foot >= 3 * stem;
}

QString SansFallback(const QStringList& installed,
                     const std::function<bool(const QString&)>& serif) {
    // Windows' own faces first, then those a Linux host lends Wine.
    for (const QString& face : {QStringLiteral("Tahoma"), QStringLiteral("Segoe UI"),
                                QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans")}) {
        if (installed.contains(face) && !serif(face)) {
            return face;
        }
    }
    return {};
}

namespace {

// The application font's face, or a sans one where it is drawn in a serif:
// a Wine prefix as Wine makes it has no Tahoma, and the dialog face then
// resolves to whatever the host has first, often a serif.
QString DialogFace() {
    static QString fontKey;
    static QString face;
    const QFont application = QApplication::font();
    if (fontKey == application.key()) {
        return face;
    }
    fontKey = application.key();
    face = application.family();
    if (IsSerifFace(application)) {
        const QString sans = SansFallback(QFontDatabase::families(), [](const QString& family) {
            QFont font = QApplication::font();
            font.setFamily(family);
            return IsSerifFace(font);
        });
        if (!sans.isEmpty()) {
            face = sans;
        }
    }
    return face;
}

} // namespace

QFont DialogFont() {
    QFont font = QApplication::font();
    // Setting each attribute marks it as the widget's own, so a bold frame
    // cannot pass its boldness down to the controls inside.
    font.setFamily(DialogFace());
    font.setPointSizeF(8.0);
    font.setBold(false);
    return font;
}

QString CaptionFace(const QStringList& installed,
                    const std::function<bool(const QString&)>& scalable) {
    for (const QString& face :
         {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif")}) {
        if (installed.contains(face) && scalable(face)) {
            return face;
        }
    }
    return {};
}

QFont CaptionFont() {
    QFont font = DialogFont();
    // Listing the installed faces is slow enough to ask only once.
    static const QString face = CaptionFace(QFontDatabase::families(), [](const QString& family) {
        return QFontDatabase::isSmoothlyScalable(family);
    });
    if (!face.isEmpty()) {
        font.setFamily(face);
    }
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

void ApplyWindowFonts(QWidget* window) {
    const QFont dialog = DialogFont();
    window->setFont(dialog);
    const auto frames = window->findChildren<QGroupBox*>();
    if (frames.isEmpty()) {
        return;
    }
    const QFont caption = CaptionFont();
    for (auto* frame : frames) {
        frame->setFont(caption);
        for (auto* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->setFont(dialog);
        }
    }
}

} // namespace tallyvane
