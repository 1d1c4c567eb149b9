/*
 * An application-wide event filter that notes each QMessageBox as its Show event passes through,
 * then queues a click on OK, or a reject where there is no OK button, so that a modal box closes
 * without a user.
 */
#include "messageboxrecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

namespace tallyvane {

MessageBoxRecorder::MessageBoxRecorder() {
    qApp->installEventFilter(this);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    qApp->removeEventFilter(this);
}

bool MessageBoxRecorder::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box && event->type() == QEvent::Show) {
        m_boxes.push_back({box->text(), box->windowTitle(), box->icon(), box->buttons().size()});
        // Queued, so that the box's own event loop is running to see it.
        QMetaObject::invokeMethod(
            box,
            [box] {
                if (auto* ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                } else {
                    box->reject();
                }
            },
            Qt::QueuedConnection);
    }
    // The base class returns false, so the box still receives its Show event.
    return QObject::eventFilter(watched, event);
}

} // namespace tallyvane
