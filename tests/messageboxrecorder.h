#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QVector>

namespace tallyvane {

// Answers every message box the moment it is shown, as a user pressing its
// OK button would, and remembers what it said, so that window tests never
// block on a modal dialog.
class MessageBoxRecorder : public QObject {
    Q_OBJECT

public:
    struct Shown {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        QList<QAbstractButton*>::size_type buttons;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder() override;

    const QVector<Shown>& Boxes() const { return m_boxes; }
    void Clear() { m_boxes.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<Shown> m_boxes;
};

} // namespace tallyvane
