/*
 * Runs the calculator window from its set-up to the display of each result. The constructor looks
 * up the line edits by control name once and keeps them in two tables, then Load fills the
 * vocation list and makes the window an event filter on its controls. Enter then collects the
 * texts into a request, hands it to Calculate and writes the outcome back through the output
 * table.
 */
#include "mainform.h"

#include "aboutform.h"
#include "calculator/calculation.h"
#include "calculator/profiles.h"
#include "ui_mainform.h"
#include "windowsetup.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

namespace tallyvane {
namespace {

// No text leaves the box as it was; an empty text clears it.
void SetText(QLineEdit* box, const std::optional<std::string>& text) {
    if (text) {
        box->setText(QString::fromStdString(*text));
    }
}

// Drawn from the vector picture at the size its place has grown to, and at
// the screen's resolution, so that it stays sharp.
void SetPicture(QLabel* label, const char* resource) {
    label->setPixmap(QIcon(QString::fromLatin1(resource)).pixmap(label->size()));
}

} // namespace

Mainform::Mainform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Mainform>()) {
    // Comes first: Box searches the window's existing children, and SetPicture reads the size each
    // label has by then.
    SetUpWindow(this, *m_ui, {5685, 3030});
    for (const auto& range : kRanges) {
        // Request uses these pointers unchecked, so each name in kRanges must match a line edit on
        // the form.
        m_rangeBoxes[range.range] = {Box(range.start.control), Box(range.end.control)};
    }
    for (const auto& output : kOutputs) {
        m_outputBoxes[output.output] = Box(output.control);
    }
    SetPicture(m_ui->Image1, ":/magic-level.svg");
    SetPicture(m_ui->Image4, ":/fist-fighting.svg");
    SetPicture(m_ui->Image2, ":/sword-club-axe.svg");
    SetPicture(m_ui->Image6, ":/shielding.svg");
    SetPicture(m_ui->Image3, ":/distance-fighting.svg");

    // Enter on the focused button presses it, as on a desktop's dialogs; the
    // key preview has calculated first.
    m_ui->About->setAutoDefault(true);
    connect(m_ui->About, &QPushButton::clicked, this, &Mainform::ShowAbout);
    Load();
}

// Defined here, where Ui::Mainform and Aboutform are complete types, as the unique_ptr members
// need to delete them.
Mainform::~Mainform() = default;

void Mainform::Load() {
    for (const auto vocation : kVocations) {
        m_ui->cboVocation->addItem(QString::fromUtf8(vocation.data(), vocation.size()));
    }
    m_ui->cboVocation->setCurrentIndex(0);
    // Key preview: every control shows its keys to this window first.
    for (auto* control : findChildren<QWidget*>()) {
        // Controls that never take the focus get no keys, so they need no filter.
        if (control->focusPolicy() != Qt::NoFocus) {
            control->installEventFilter(this);
        }
    }
}

bool Mainform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowOutcome(Calculate(Request()));
        }
    }
    // Never consumed: the key goes on to the control that has the focus.
    return QWidget::eventFilter(watched, event);
}

CalculationRequest Mainform::Request() const {
    CalculationRequest request;
    request.vocation = m_ui->cboVocation->currentText().toStdString();
    request.promotionNo = m_ui->optPromoNo->isChecked();
    for (const auto& range : kRanges) {
        const auto& [start, end] = m_rangeBoxes[range.range];
        request.ranges[range.range] = {start->text().toStdString(), end->text().toStdString()};
    }
    return request;
}

QLineEdit* Mainform::Box(std::string_view control) const {
    return findChild<QLineEdit*>(QString::fromStdString(ControlObjectName(control)));
}

void Mainform::ShowOutcome(const CalculationOutcome& outcome) {
    for (const auto& output : kOutputs) {
        SetText(m_outputBoxes[output.output], outcome.result.texts[output.output]);
    }

    // The outputs are already written at this point, so they show the new state while the message
    // waits.
    if (!outcome.message) {
        return;
    }
    const auto& message = *outcome.message;
    const auto icon =
        message.style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, QString::fromStdString(message.title.value_or(ApplicationTitle)),
                    QString::fromStdString(message.text), QMessageBox::Ok, this);
    // Blocks until the message is dismissed; only then does the Enter that started the calculation
    // reach its control.
    box.exec();
}

void Mainform::ShowAbout() {
    // Created on first use, then kept: later clicks bring the same window back to the front.
    if (!m_about) {
        m_about = std::make_unique<Aboutform>();
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

} // namespace tallyvane
