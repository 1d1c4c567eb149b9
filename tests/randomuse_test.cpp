/*
 * Each seed gets a fresh window and up to 1500 random steps: typing, moving the focus, choosing a
 * vocation or promotion, or pressing Enter. Around an Enter, Expected first reads the boxes and
 * works out the outcome, then the key is sent and CompareOutputs checks the window. Every random
 * choice goes through Pick and its one generator, so adding, dropping or reordering a draw changes
 * the rest of that seed's run.
 */
#include "calculator/calculation.h"
#include "fields.h"
#include "gui/mainform.h"
#include "messageboxrecorder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <random>

namespace tallyvane {

// Drives the calculator window with a long, seeded, reproducible run of
// keys and clicks, answering every message box, and after every Enter holds
// the output boxes against a direct calculation on the same texts.
class RandomUseTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::mt19937 m_random;

    // Callers use the result unchecked, so each name passed in must belong to a line edit in the
    // window.
    QLineEdit* Box(const std::string& controlName) const {
        return m_window->findChild<QLineEdit*>(QString::fromStdString(ObjectName(controlName)));
    }

    // Uniform over 0 to count - 1, both included; count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // What the window should show once Enter has been handled.
    CalculationResult Expected() const {
        CalculationRequest request = InitialRequest();
        const auto* vocation = m_window->findChild<QComboBox*>("cboVocation");
        request.vocation = vocation->currentText().toStdString();
        request.promotionNo = m_window->findChild<QRadioButton*>("optPromoNo")->isChecked();
        for (const auto& name : kInputNames) {
            Input(request, name) = Box(name)->text().toStdString();
        }
        // Starts from the texts now in the output boxes, because an output the calculation gives
        // no text for must keep its old one.
        CalculationResult shown;
        for (const auto& name : kOutputNames) {
            OutputText(shown, name) = Box(name)->text().toStdString();
        }
        const CalculationResult produced = Calculate(request).result;
        for (const auto& name : kOutputNames) {
            if (const auto& text = OutputText(produced, name)) {
                OutputText(shown, name) = text;
            }
        }
        return shown;
    }

    // A failed QVERIFY2 returns from this function only; the step loop has to ask for the failure
    // itself. Expected fills every output name, so value() finds a text.
    void CompareOutputs(const CalculationResult& expected, int step) {
        for (const auto& name : kOutputNames) {
            QVERIFY2(Box(name)->text().toStdString() == OutputText(expected, name).value(),
                     qPrintable(QString("step %1, %2: shows \"%3\", expected \"%4\"")
                                    .arg(step)
                                    .arg(QString::fromStdString(name), Box(name)->text(),
                                         QString::fromStdString(*OutputText(expected, name)))));
        }
    }

    void ClickVocationList() {
        auto* list = m_window->findChild<QComboBox*>("cboVocation");
        QTest::mouseClick(list, Qt::LeftButton);
        auto* view = list->view();
        if (view->isVisible()) {
            const QRect item = view->visualRect(list->model()->index(Pick(list->count()), 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        }
        // A popup left open would stay in the way of the next steps.
        if (view->isVisible()) {
            list->hidePopup();
        }
    }

private slots:
    void init() {
        // Made before the window and, in cleanup, destroyed after it, so the recorder is there for
        // the window's whole life.
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_window = std::make_unique<Mainform>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The first step already needs a focused widget to send its key to.
        m_window->findChild<QLineEdit*>("MagStart")->setFocus();
    }

    void cleanup() {
        m_window.reset();
        m_boxes.reset();
    }

    void randomUseMatchesDirectCalculation_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 2u, 3u, 20261222u}) {
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
        }
    }

    void randomUseMatchesDirectCalculation() {
        QFETCH(unsigned, seed);
        // Reseeding makes a row independent of the rows run before it, so one seed can be replayed
        // alone.
        m_random.seed(seed);
        // Backspace stands twice, which gives it 2 chances in 15.
        const Qt::Key typing[] = {Qt::Key_0,         Qt::Key_1,         Qt::Key_3,  Qt::Key_5,
                                  Qt::Key_9,         Qt::Key_A,         Qt::Key_X,  Qt::Key_Minus,
                                  Qt::Key_Plus,      Qt::Key_Period,    Qt::Key_E,  Qt::Key_Space,
                                  Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Tab};
        int enters = 0;
        for (int step = 0; step < 1500; ++step) {
            // The window's focus child, which keeps the focus even while a
            // popup or a message box has just taken the application's.
            QWidget* focused = m_window->focusWidget();
            QVERIFY2(focused, qPrintable(QString("step %1: no control has the focus").arg(step)));
            // Of 24 values, 3 press Enter, 1 uses the vocation list, 2 type a level, 1 clicks a
            // promotion option and 17 send a single key. That makes about 187 Enters in 1500
            // steps.
            const int action = Pick(24);
            if (action < 3) {
                // Must come before the key click, which may change the very output texts Expected
                // reads.
                const CalculationResult expected = Expected();
                QTest::keyClick(focused, Pick(2) ? Qt::Key_Return : Qt::Key_Enter);
                CompareOutputs(expected, step);
                ++enters;
            } else if (action == 3) {
                ClickVocationList();
            } else if (action < 6) {
                // Select everything and type a whole level, as users mostly do.
                QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
                // Three times in four the number is 0 to 59, otherwise 0 to 159.
                QTest::keyClicks(focused, QString::number(Pick(Pick(4) ? 60 : 160)));
            } else if (action == 6) {
                const char* option = Pick(2) ? "optPromoYes" : "optPromoNo";
                QTest::mouseClick(m_window->findChild<QRadioButton*>(option), Qt::LeftButton);
            } else {
                const Qt::Key key = typing[Pick(std::size(typing))];
                // One Tab in three goes backwards. Other keys skip that extra draw.
                QTest::keyClick(focused, key,
                                key == Qt::Key_Tab && Pick(3) == 0 ? Qt::ShiftModifier
                                                                   : Qt::NoModifier);
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        // A run that never reached both kinds of outcome proves little.
        const auto messages = m_boxes->Boxes().size();
        qInfo("%d calculations, %lld with a message", enters, static_cast<long long>(messages));
        QVERIFY(messages > 10);
        QVERIFY(enters - messages > 10);
    }
};

} // namespace tallyvane

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(tallyvane::RandomUseTest)
#include "randomuse_test.moc"
