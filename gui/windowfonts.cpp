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

QFont CaptionFont() {
    static const QString kFace = QStringLiteral("MS Sans Serif");
    QFont font = DialogFont();
    // Listing the installed faces is slow enough to ask only once.
    static const bool installed = QFontDatabase::families().contains(kFace);
    if (installed) {
        font.setFamily(kFace);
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
