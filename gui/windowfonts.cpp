#include "windowfonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>

namespace tallyvane {

QFont DialogFont() {
    QFont font = QApplication::font();
    // Setting each attribute marks it as the widget's own, so a bold frame
    // cannot pass its boldness down to the controls inside.
    font.setFamily(font.family());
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
