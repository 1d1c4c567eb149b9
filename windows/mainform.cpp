/*
 * Runs the calculator's window: Enter in a focusable control gathers the boxes into a request,
 * calculates it and writes the outcome back. The constructor creates the controls before it groups
 * the three skill rows into arrays, and calls Load() last, since that works on the finished
 * controls. The arrays share one row index with the request and the result, so a row must mean the
 * same skill in all of them.
 */
#include "mainform.h"

#include "aboutform.h"
#include "calculator/calculation.h"
#include "twips.h"
#include "ui_mainform.h"
#include "windowfonts.h"
#include "windowresources.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

namespace tallyvane {
namespace {

// An output without a value leaves its box showing what it showed before.
void SetText(QLineEdit* box, const std::optional<std::string>& text) {
    if (text) {
        box->setText(QString::fromStdString(*text));
        // A long duration may not fit its box: show its hours first.
        box->setCursorPosition(0);
    }
}

void SetPicture(QLabel* label, const char* resource) {
    label->setPixmap(QIcon(QString::fromLatin1(resource)).pixmap(QSize(16, 16)));
}

} // namespace

Mainform::Mainform(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::Mainform>()) {
    LoadWindowResources();
    m_ui->setupUi(this);
    m_skillStart = {m_ui->SkillStart_0, m_ui->SkillStart_1, m_ui->SkillStart_2};
    m_skillEnd = {m_ui->SkillEnd_0, m_ui->SkillEnd_1, m_ui->SkillEnd_2};
    m_skillDuration = {m_ui->SkillDuration_0, m_ui->SkillDuration_1, m_ui->SkillDuration_2};

    setWindowIcon(QIcon(QStringLiteral(":/tallyvane.svg")));
    // At 15 twips a pixel, the position becomes 379, 202 and the size 326 by 262, with nothing
    // lost to rounding.
    move(Twips(5685), Twips(3030));
    setFixedSize(Twips(4890), Twips(3930));
    ApplyWindowFonts(this);
    SetPicture(m_ui->Image1, ":/magic-level.svg");
    SetPicture(m_ui->Image4, ":/fist-fighting.svg");
    SetPicture(m_ui->Image2, ":/sword-club-axe.svg");
    SetPicture(m_ui->Image6, ":/shielding.svg");
    SetPicture(m_ui->Image3, ":/distance-fighting.svg");

    connect(m_ui->About, &QPushButton::clicked, this, &Mainform::ShowAbout);
    Load();
}

Mainform::~Mainform() = default;

void Mainform::Load() {
    // An entry's text is itself what Request() sends as the vocation, so rewording one here
    // changes the request as well as the list.
    m_ui->cboVocation->addItems({QStringLiteral("Knight"), QStringLiteral("Paladin"),
                                 QStringLiteral("Sorcerer"), QStringLiteral("Druid")});
    m_ui->cboVocation->setCurrentIndex(0);
    for (auto* box : findChildren<QLineEdit*>()) {
        box->setCursorPosition(0); // "minimum" may be wider than its box
    }
    // Key preview: every control shows its keys to this window first.
    for (auto* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) {
            control->installEventFilter(this);
        }
    }
}

bool Mainform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The event type checked above is what makes this cast valid. Return is the main key,
        // Enter the keypad's.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowOutcome(Calculate(Request()));
        }
    }
    // Never consumed: the key goes on to the control that has the focus.
    return QWidget::eventFilter(watched, event);
}

// The boxes' texts go over unparsed, so an empty or malformed entry reaches Calculate() as it was
// typed.
CalculationRequest Mainform::Request() const {
    CalculationRequest request;
    request.vocation = m_ui->cboVocation->currentText().toStdString();
    request.promotionNo = m_ui->optPromoNo->isChecked();
    for (std::size_t row = 0; row < 3; ++row) {
        request.skillStart[row] = m_skillStart[row]->text().toStdString();
        request.skillEnd[row] = m_skillEnd[row]->text().toStdString();
    }
    request.distStart = m_ui->DistStart->text().toStdString();
    request.distEnd = m_ui->DistEnd->text().toStdString();
    request.magStart = m_ui->MagStart->text().toStdString();
    request.magEnd = m_ui->MagEnd->text().toStdString();
    request.expStart = m_ui->ExpStart->text().toStdString();
    request.expEnd = m_ui->ExpEnd->text().toStdString();
    return request;
}

void Mainform::ShowOutcome(const CalculationOutcome& outcome) {
    const auto& result = outcome.result;
    SetText(m_ui->MagMana, result.magMana);
    SetText(m_ui->MagDuration, result.magDuration);
    for (std::size_t row = 0; row < 3; ++row) {
        SetText(m_skillDuration[row], result.skillDuration[row]);
    }
    SetText(m_ui->MinDuration, result.minDuration);
    SetText(m_ui->MaxDuration, result.maxDuration);
    SetText(m_ui->Experience, result.experience);

    // The results are in their boxes by now: exec() below blocks until the message is dismissed,
    // and the key press that led here goes on to its control only afterwards.
    if (!outcome.message) {
        return;
    }
    const auto& message = *outcome.message;
    const auto icon =
        message.style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, QString::fromStdString(message.title.value_or(ApplicationTitle)),
                    QString::fromStdString(message.text), QMessageBox::Ok, this);
    box.exec();
}

void Mainform::ShowAbout() {
    // Created at the first click and reused after that. It is given no parent, which makes it a
    // window of its own, owned by m_about; raising and activating it bring one that is already
    // open to the front.
    if (!m_about) {
        m_about = std::make_unique<Aboutform>();
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

} // namespace tallyvane
