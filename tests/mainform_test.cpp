/*
 * Drives a real Mainform window with simulated key presses and text, then checks the texts,
 * message boxes, layout and names that result. Widgets are found by object name, so the tests
 * touch nothing of the form's internals except its About window. Every test gets a new window and
 * a new recorder from init, which means no typed value or warning carries over to the next. Slots
 * with a _data twin run once for each row the twin adds. Calculations start from a key press, and
 * their results are read back from the output boxes.
 */
#include "calculator/calculation.h"
#include "fields.h"
#include "gui/aboutform.h"
#include "gui/layoutfactor.h"
#include "gui/mainform.h"
#include "messageboxrecorder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace tallyvane {
namespace {

// Names in kInputNames, kOutputNames and the request's tables must pass through here before a
// widget lookup. Names written out in the tests, such as "SkillEnd_0", are already object names
// and are used directly.
QString FormName(const std::string& controlName) {
    return QString::fromStdString(ObjectName(controlName));
}

} // namespace

// Qt Test runs each parameterless slot under "private slots" as a test, apart from init, cleanup
// and the _data functions. Helpers therefore belong in the plain private section above, or they
// would be run as tests themselves.
class MainformTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Mainform> m_window;
    std::unique_ptr<MessageBoxRecorder> m_boxes;

    // The search is recursive, so a control is found whichever frame holds it. The type has to
    // match too: the default finds only line edits, while QWidget finds a control of any kind. A
    // miss aborts the whole run through qFatal instead of failing one test, so callers never need
    // to check for null.
    template <typename T = QLineEdit>
    T* Control(const QString& name) const {
        auto* control = m_window->findChild<T*>(name);
        if (!control) {
            qFatal("no control %s", qPrintable(name));
        }
        return control;
    }

    QString Text(const QString& name) const { return Control(name)->text(); }

    // Replaces the whole text without sending key events, so no calculation is started by a key
    // here. Tests that care about each typed character use QTest::keyClicks instead.
    void Type(const QString& name, const QString& text) { Control(name)->setText(text); }

    // Looks the control up as a plain QWidget so that the combo box and the buttons work as well
    // as line edits. The key is delivered before this returns, so callers can read the outputs
    // straight away. Another key may be passed, as the Tab test does.
    void PressEnter(const QString& name, Qt::Key key = Qt::Key_Return,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto* control = Control<QWidget>(name);
        control->setFocus();
        QTest::keyClick(control, key, modifiers);
    }

    // The texts follow the order of kOutputNames, so two snapshots can be compared as whole lists.
    QStringList Outputs() const {
        QStringList texts;
        for (const auto& name : kOutputNames) {
            texts << Text(FormName(name));
        }
        return texts;
    }

private slots:
    void init() {
        // The recorder comes first, so it already exists while the window is being built and
        // shown; cleanup destroys the two in the opposite order.
        m_boxes = std::make_unique<MessageBoxRecorder>();
        m_window = std::make_unique<Mainform>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() {
        m_window.reset();
        m_boxes.reset();
    }

    void initialValuesChangeOnlyTheDistanceBoxes() {
        QCOMPARE(Text("MinDuration"), "minimum");
        QCOMPARE(Text("MaxDuration"), "maximum");
        // The snapshot lets the test prove that a calculation on untouched inputs rewrites the
        // remaining outputs with the text they already had.
        QStringList before = Outputs();
        PressEnter("MagStart");
        // Positions 5 and 6 rely on the order of kOutputNames; reordering that list means changing
        // these indices.
        before.replace(5, "00:00");
        before.replace(6, "00:00");
        QCOMPARE(Outputs(), before);
        QVERIFY(m_boxes->Boxes().isEmpty());
    }

    void enterFromAnyControlCalculates_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        // Each input is tried with both Enter keys. The controls in the second loop, among them
        // read-only outputs and buttons, get the main Return key only.
        for (const auto& input : kInputNames) {
            const QString name = FormName(input);
            QTest::newRow(qPrintable(name + " return")) << name << int(Qt::Key_Return);
            QTest::newRow(qPrintable(name + " keypad")) << name << int(Qt::Key_Enter);
        }
        for (const char* name : {"MagMana", "Experience", "MaxDuration", "cboVocation",
                                 "optPromoYes", "optPromoNo", "About"}) {
            QTest::newRow(name) << QString(name) << int(Qt::Key_Return);
        }
    }

    void enterFromAnyControlCalculates() {
        QFETCH(QString, control);
        QFETCH(int, key);
        // An end level of 1 gives 400 Mana where a new window shows "0 Mana", so a key press that
        // calculates nothing cannot pass.
        Type("MagEnd", "1");
        // A keypad Enter carries KeypadModifier, so the simulated one does too; a handler that
        // accepted only unmodified keys would fail these rows.
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // Only line edits have returnPressed. For the combo box and the buttons the cast gives
        // null, no spy is made, and just the results are checked.
        auto* box = qobject_cast<QLineEdit*>(Control<QWidget>(control));
        std::unique_ptr<QSignalSpy> reached;
        if (box) {
            reached = std::make_unique<QSignalSpy>(box, &QLineEdit::returnPressed);
        }
        PressEnter(control, Qt::Key(key), modifiers);
        QCOMPARE(Text("MagMana"), "400 Mana");
        QCOMPARE(Text("MagDuration"), "01:20");
        if (reached) {
            QCOMPARE(reached->count(), 1); // the key was not swallowed
        }
    }

    void enterOnTheAboutButtonAlsoOpensAbout() {
        Type("MagEnd", "1");
        PressEnter("About");
        QCOMPARE(Text("MagMana"), "400 Mana");
        // A failed QVERIFY leaves the test at once, so this null check protects the dereference
        // that follows.
        QVERIFY(m_window->About());
        QVERIFY(m_window->About()->isVisible());
    }

    // MagEnd holds 1, which would turn the mana into "400 Mana" if Tab or Escape started a
    // calculation.
    void otherKeysDoNotCalculate() {
        Type("MagEnd", "1");
        PressEnter("MagEnd", Qt::Key_Tab);
        QTest::keyClick(Control("ExpEnd"), Qt::Key_Escape);
        QCOMPARE(Text("MagMana"), "0 Mana");
    }

    // The mana total stays the same while the promotion changes the rate. Counting the part after
    // the colon in sixtieths, 517:16 is 31036 units, and 465540 / 31036 = 15 mana per unit.
    // Without promotion 775:54 is 46554 units, which is 10 per unit. The first half relies on
    // optPromoYes being checked from the start.
    void showsTheFiguresOfTheChosenVocation() {
        Control<QComboBox>("cboVocation")->setCurrentText("Sorcerer");
        Type("MagEnd", "50");
        PressEnter("MagEnd");
        QCOMPARE(Text("MagMana"), "465540 Mana");
        QCOMPARE(Text("MagDuration"), "517:16");
        Control<QRadioButton>("optPromoNo")->click();
        PressEnter("MagEnd");
        QCOMPARE(Text("MagDuration"), "775:54");
    }

    // Texts are compared exactly, including the closing full stop that the two Knight messages
    // have and the other two lack. Title and icon also go together: "Ledgerwick" comes with no
    // icon, the "Error" title with the warning icon.
    void warningsLeaveEveryOutputAsItWas_data() {
        QTest::addColumn<QString>("vocation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("knight magic") << "Knight"
                                      << "MagEnd"
                                      << "13"
                                      << "Warning: Magic level end-skill too high."
                                      << "Ledgerwick" << int(QMessageBox::NoIcon);
        QTest::newRow("knight distance") << "Knight"
                                         << "DistEnd"
                                         << "60"
                                         << "Warning: Distance fighting end-skill too high."
                                         << "Ledgerwick" << int(QMessageBox::NoIcon);
        QTest::newRow("skill end") << "Druid"
                                   << "SkillEnd_2"
                                   << "35"
                                   << "Warning: End-skill too high"
                                   << "Tallyvane 1.0 - Error" << int(QMessageBox::Warning);
        QTest::newRow("paladin magic") << "Paladin"
                                       << "MagEnd"
                                       << "39"
                                       << "Warning: Magic level end-skill too high"
                                       << "Tallyvane 1.0 - Error" << int(QMessageBox::Warning);
    }

    void warningsLeaveEveryOutputAsItWas() {
        QFETCH(QString, vocation);
        QFETCH(QString, field);
        QFETCH(QString, text);
        Control<QComboBox>("cboVocation")->setCurrentText(vocation);
        Type(field, text);
        // Taken after the input is typed but before the key press, so only the calculation can
        // cause a difference. The window is new, so the distance boxes still read "minimum" and
        // "maximum", and even a reset to "00:00" would be noticed.
        const QStringList before = Outputs();
        PressEnter(field);
        QCOMPARE(Outputs(), before);
        // Must come before front(), which is undefined on an empty vector; a failed comparison
        // ends the test here.
        QCOMPARE(m_boxes->Boxes().size(), 1);
        const auto& shown = m_boxes->Boxes().front();
        QTEST(shown.text, "message");
        QTEST(shown.title, "title");
        QTEST(int(shown.icon), "icon");
        QCOMPARE(shown.buttons, 1);
    }

    // Unlike the warnings, this error strikes midway and keeps what was already written. The first
    // press fills the outputs with known values. In the second, magic and skill row 0 are
    // recalculated, then "abc" stops the work at row 1. Rows 1 and 2 keep "00:01" and "00:03", and
    // Experience keeps the 200 worked out for an end of 3, although ExpEnd now holds 2.
    void theGeneralErrorKeepsOnlyWhatCameBefore() {
        for (const char* row : {"SkillEnd_0", "SkillEnd_1", "SkillEnd_2"}) {
            Type(row, "11");
        }
        Type("ExpEnd", "3");
        PressEnter("ExpEnd");
        QCOMPARE(Text("SkillDuration_1"), "00:01");
        QCOMPARE(Text("Experience"), "200");

        Type("ExpEnd", "2");
        Type("MagEnd", "5");
        Type("SkillEnd_0", "10");
        Type("SkillStart_1", "abc");
        PressEnter("MagEnd");
        QCOMPARE(Text("MagMana"), "48400 Mana");
        QCOMPARE(Text("MagDuration"), "161:20");
        QCOMPARE(Text("SkillDuration_0"), "00:00");
        QCOMPARE(Text("SkillDuration_1"), "00:01");
        QCOMPARE(Text("SkillDuration_2"), "00:03");
        QCOMPARE(Text("MinDuration"), "00:00");
        QCOMPARE(Text("Experience"), "200");
        QCOMPARE(m_boxes->Boxes().size(), 1);
        const auto& shown = m_boxes->Boxes().front();
        QCOMPARE(shown.text, "An error occured. This might be caused by invalid form values.");
        QCOMPARE(shown.title, "Tallyvane 1.0 - Error");
        QCOMPARE(shown.icon, QMessageBox::Warning);
    }

    void magicBoxesTakeTwoCharacters() {
        for (const char* name : {"MagStart", "MagEnd"}) {
            auto* box = Control(name);
            // The box must be emptied first, since characters already in it would count towards
            // the limit of two.
            box->clear();
            box->setFocus();
            QTest::keyClicks(box, "123");
            QCOMPARE(box->text(), "12");
        }
        // The counterexample: a box outside the magic pair accepts the third character, so the
        // limit is not common to all inputs.
        auto* other = Control("ExpEnd");
        other->clear();
        QTest::keyClicks(other, "123");
        QCOMPARE(other->text(), "123");
    }

    // Covers both directions: an output that could be edited fails, and so does an input that
    // could not.
    void outputBoxesAreReadOnly() {
        for (const auto& name : kOutputNames) {
            QVERIFY2(Control(FormName(name))->isReadOnly(), name.c_str());
        }
        for (const auto& name : kInputNames) {
            QVERIFY2(!Control(FormName(name))->isReadOnly(), name.c_str());
        }
    }

    void everyControlSitsAtItsPlace_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QPoint>("parentOrigin");
        // Rectangles are relative to the parent named in the row. Skill rows 1 and 2 sit directly
        // on Mainform, yet line up with row 0 inside Frame3: SkillStart_0 is at 2520 + 480 = 3000
        // across the window, the same x that SkillStart_1 states outright.
        const struct {
            const char* name;
            const char* parent;
            QRect twips;
        } layout[] = {
            {"Frame1", "Mainform", {120, 120, 2295, 1095}},
            {"cboVocation", "Frame1", {480, 240, 1335, 315}},
            {"Promotion", "Frame1", {120, 720, 855, 255}},
            {"optPromoYes", "Frame1", {960, 720, 855, 255}},
            {"optPromoNo", "Frame1", {1560, 720, 615, 255}},
            {"Frame2", "Mainform", {120, 1320, 2295, 1455}},
            {"Image1", "Frame2", {120, 600, 240, 240}},
            {"MagStart", "Frame2", {480, 600, 375, 285}},
            {"MagEnd", "Frame2", {960, 600, 375, 285}},
            {"MagDuration", "Frame2", {1440, 600, 735, 285}},
            {"MagMana", "Frame2", {480, 960, 1695, 285}},
            {"Frame5", "Mainform", {120, 2880, 2295, 975}},
            {"ExpStart", "Frame5", {240, 480, 375, 285}},
            {"ExpEnd", "Frame5", {720, 480, 375, 285}},
            {"Experience", "Frame5", {1200, 480, 975, 285}},
            {"Frame3", "Mainform", {2520, 120, 2295, 1815}},
            {"Image4", "Frame3", {120, 600, 240, 240}},
            {"Image2", "Frame3", {120, 960, 240, 240}},
            {"Image6", "Frame3", {120, 1320, 240, 240}},
            {"SkillStart_0", "Frame3", {480, 600, 375, 285}},
            {"SkillEnd_0", "Frame3", {960, 600, 375, 285}},
            {"SkillDuration_0", "Frame3", {1440, 600, 735, 285}},
            {"SkillStart_1", "Mainform", {3000, 1080, 375, 285}},
            {"SkillEnd_1", "Mainform", {3480, 1080, 375, 285}},
            {"SkillDuration_1", "Mainform", {3960, 1080, 735, 285}},
            {"SkillStart_2", "Mainform", {3000, 1440, 375, 285}},
            {"SkillEnd_2", "Mainform", {3480, 1440, 375, 285}},
            {"SkillDuration_2", "Mainform", {3960, 1440, 735, 285}},
            {"Frame4", "Mainform", {2520, 2040, 2295, 1455}},
            {"Image3", "Frame4", {120, 600, 240, 240}},
            {"DistStart", "Frame4", {480, 600, 375, 285}},
            {"DistEnd", "Frame4", {960, 600, 375, 285}},
            {"MinDuration", "Frame4", {1440, 600, 735, 285}},
            {"MaxDuration", "Frame4", {1440, 960, 735, 285}},
            {"About", "Mainform", {2880, 3600, 1575, 255}},
        };
        // Each control is placed by where it sits in the window, so that
        // boxes in line stay in line whichever frame holds them.
        QHash<QString, QPoint> origins{{"Mainform", {0, 0}}};
        for (const auto& control : layout) {
            // A parent has to be listed before its children. For a name not yet inserted, value()
            // quietly returns (0, 0), and the child would be checked against the wrong origin.
            const QPoint origin = origins.value(control.parent);
            // Stores the position within the window, not within the parent: cboVocation at (480,
            // 240) in Frame1 at (120, 120) becomes (600, 360).
            origins.insert(control.name, origin + control.twips.topLeft());
            QTest::newRow(control.name)
                << control.name << control.parent << control.twips << origin;
        }
    }

    void everyControlSitsAtItsPlace() {
        QFETCH(QString, control);
        QFETCH(QString, parent);
        QFETCH(QRect, twips);
        QFETCH(QPoint, parentOrigin);
        auto* widget = Control<QWidget>(control);
        // The parent must be the direct one, so putting an extra container widget between a frame
        // and its controls would fail here.
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // The position is scaled in window coordinates, and the parent's scaled origin is
        // subtracted afterwards. Scaling the offset within the parent on its own could round
        // differently and shift a box by a pixel against its neighbours in another frame. The 1 by
        // 1 size only turns the origin into a rectangle that Scaled accepts; just its top left
        // corner is used.
        const QRect inWindow = Scaled(twips.translated(parentOrigin));
        QCOMPARE(widget->geometry(),
                 QRect(inWindow.topLeft() - Scaled(QRect(parentOrigin, QSize(1, 1))).topLeft(),
                       Scaled(twips).size()));
    }

    void theWindowHasItsCaptionAndFixedSize() {
        QCOMPARE(m_window->windowTitle(), "Tallyvane 1.0");
        QCOMPARE(m_window->size(), QSize(Scaled(4890), Scaled(3930)));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        QVERIFY(!m_window->windowIcon().isNull());
        auto* vocation = Control<QComboBox>("cboVocation");
        QVERIFY(!vocation->isEditable());
        QCOMPARE(vocation->count(), 4);
        QCOMPARE(vocation->currentText(), "Knight");
        QCOMPARE(vocation->itemText(3), "Druid");
        QVERIFY(Control<QRadioButton>("optPromoYes")->isChecked());
        for (const char* picture : {"Image1", "Image2", "Image3", "Image4", "Image6"}) {
            auto* image = Control<QLabel>(picture);
            QVERIFY(!image->pixmap().isNull());
            QVERIFY(!image->toolTip().isEmpty());
        }
        QCOMPARE(Control<QLabel>("Image2")->toolTip(), "Sword/Club/Axe Fighting");
    }

    // Qt passes a group box's font on to its children unless they set their own, so a bold caption
    // would make everything inside the frame bold too. A control newly added to a frame needs its
    // weight set back to normal.
    void frameCaptionsAloneAreBold() {
        for (auto* frame : m_window->findChildren<QGroupBox*>()) {
            QVERIFY(frame->font().bold());
            QCOMPARE(frame->font().pointSizeF(), 8.25);
            for (auto* child : frame->findChildren<QWidget*>()) {
                QVERIFY2(!child->font().bold(), qPrintable(child->objectName()));
            }
        }
    }

    // The set drops duplicates, so equal sizes prove that no two boxes share a name. The combo box
    // has to stay non-editable for this count, because an editable one contains a line edit of its
    // own that findChildren would also return.
    void everyBoxHasASpokenName() {
        QSet<QString> names;
        for (auto* box : m_window->findChildren<QLineEdit*>()) {
            QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
            names.insert(box->accessibleName());
        }
        QCOMPARE(names.size(), m_window->findChildren<QLineEdit*>().size());
        QCOMPARE(Control("SkillDuration_0")->accessibleName(), "Fist fighting duration");
        QCOMPARE(Control("Experience")->accessibleName(), "Experience");
        QVERIFY(!Control<QComboBox>("cboVocation")->accessibleName().isEmpty());
    }

    // The form spells what the request's table says of each of its boxes.
    void everyInputIsTheOneTheRequestNames() {
        for (const auto& range : kRanges) {
            for (const auto& text : {range.start, range.end}) {
                auto* box = Control(FormName(std::string(text.control)));
                QCOMPARE(box->accessibleName(),
                         QString::fromUtf8(text.accessibleName.data(), text.accessibleName.size()));
                // A maxLength of 0 in the table means no limit of its own, and 32767 is the length
                // QLineEdit allows by default. An entry of 2 must show up as exactly 2.
                QCOMPARE(box->maxLength(), text.maxLength == 0 ? 32767 : int(text.maxLength));
            }
        }
        for (const auto& choice : {kVocationChoice, kPromotionNoChoice}) {
            const auto* control = Control<QWidget>(FormName(std::string(choice.control)));
            QCOMPARE(control->accessibleName(),
                     QString::fromUtf8(choice.accessibleName.data(), choice.accessibleName.size()));
        }
    }

    // Qt's focus chain is a ring, so the walk starts at cboVocation and ends on returning to it.
    // The ring also holds frames, labels and other widgets that Tab skips, which the focus policy
    // test filters out. Read-only outputs do take part, so they appear in the expected order.
    void tabFollowsTheColumnsTopToBottom() {
        const QStringList expected = {
            "cboVocation",     "optPromoYes",  "optPromoNo",      "MagStart",
            "MagEnd",          "MagDuration",  "MagMana",         "ExpStart",
            "ExpEnd",          "Experience",   "SkillStart_0",    "SkillEnd_0",
            "SkillDuration_0", "SkillStart_1", "SkillEnd_1",      "SkillDuration_1",
            "SkillStart_2",    "SkillEnd_2",   "SkillDuration_2", "DistStart",
            "DistEnd",         "MinDuration",  "MaxDuration",     "About"};
        QStringList chain;
        QWidget* widget = Control<QWidget>("cboVocation");
        do {
            if (widget->focusPolicy() & Qt::TabFocus) {
                chain << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        } while (widget != Control<QWidget>("cboVocation"));
        QCOMPARE(chain, expected);
    }
};

} // namespace tallyvane

// Supplies main with the application object that widgets need. The moc file is included below
// because a Q_OBJECT class defined in a .cpp needs its generated code compiled in the same file,
// after the class; Qt Test finds the test slots through that code.
QTEST_MAIN(tallyvane::MainformTest)
#include "mainform_test.moc"
