/*
 * Turns a left click or a key press into activated() and leaves what opens to whoever connects to
 * that signal. Gaining and losing the keyboard focus switches the underline on and off.
 */
#include "linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tallyvane {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(blue);
    setCursor(Qt::CrossCursor);
    // Takes the focus by Tab as well as by click; without it the key handler would never be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of the button outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit activated();
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

// Labels draw no focus frame; an underline shows which link Enter opens.
void LinkLabel::focusInEvent(QFocusEvent* event) {
    SetUnderlined(true);
    QLabel::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    SetUnderlined(false);
    QLabel::focusOutEvent(event);
}

void LinkLabel::SetUnderlined(bool underlined) {
    QFont underlinedFont = font();
    underlinedFont.setUnderline(underlined);
    setFont(underlinedFont);
}

} // namespace tallyvane
