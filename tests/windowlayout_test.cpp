/*
 * Measures whether the texts fit their controls and whether windows, controls and pictures land on
 * whole device pixels, for each font face and the screen's scale. UseFace sets the application
 * font and then builds the windows, and the tests compare them with sizes worked out here from
 * twips, the layout factor and the pixel step. Expected values are mostly computed a second way:
 * the factor from fresh copies of the forms, the figures from ExtremeResults, the splash picture
 * from its SVG. Font selection and pixel rounding are also tested as plain functions, without a
 * window.
 */
#include "fields.h"
#include "generators/extremeresults.h"
#include "gui/aboutform.h"
#include "gui/layoutfactor.h"
#include "gui/layouttable.h"
#include "gui/mainform.h"
#include "gui/splashpicture.h"
#include "gui/splashscreen.h"
#include "gui/windowfonts.h"
#include "ui_aboutform.h"
#include "ui_mainform.h"
#include "ui_splashscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>

namespace tallyvane {

// Every window, with each of the faces a Debian desktop is likely to give
// it; the device pixel ratio comes from QT_SCALE_FACTOR, one run each.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    // Empty until UseFace fills it. Calculator and About go through it, so they can be called only
    // after that.
    std::unique_ptr<SplashScreen> m_splash;

    // The font is set before the window is built, so that everything in the window is laid out
    // with it. Qt quietly substitutes another family for one that is missing, and QFontInfo tells
    // which family is really used.
    void UseFace(const QString& face) {
        QFont font = QApplication::font();
        font.setFamily(face);
        QApplication::setFont(font);
        if (QFontInfo(font).family() != face) {
            QSKIP(qPrintable(face + " is not installed"));
        }
        m_splash = std::make_unique<SplashScreen>();
        m_splash->Load();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash.get()));
    }

    Mainform* Calculator() const { return m_splash->Calculator(); }

    // Uses click() and not a mouse event, because the calculator is never brought up with OK in
    // these tests and the button may be hidden.
    Aboutform* About() const {
        Calculator()->findChild<QPushButton*>("About")->click();
        return Calculator()->About();
    }

    // advance is the width a text takes and room the width its control has for it; a text that
    // fills the room exactly still fits.
    static void ExpectEverythingFits(const QWidget* window, const QString& what) {
        for (const auto& fit : TextFits(window)) {
            QVERIFY2(fit.advance <= fit.room,
                     qPrintable(QStringLiteral("%1: \"%2\" in %3 needs %4 px, has %5")
                                    .arg(what, fit.text, fit.control->objectName())
                                    .arg(fit.advance)
                                    .arg(fit.room)));
        }
    }

    // The factor worked out the long way: the window's form set up afresh at
    // its own size, with the fonts and texts the real window shows, and each
    // output box given every figure ExtremeResults has for it.
    template <typename Form>
    static double FactorNeededByForm(const QWidget* real) {
        QWidget window;
        Form ui;
        ui.setupUi(&window);
        ApplyWindowFonts(&window);
        // Controls are paired by object name. Those without a name, such as the inner parts Qt
        // gives a combo box, and those absent from the real window keep what setupUi gave them.
        for (auto* control : window.findChildren<QWidget*>()) {
            const auto* shown = real->findChild<const QWidget*>(control->objectName());
            if (control->objectName().isEmpty() || !shown) {
                continue;
            }
            QFont font = shown->font();
            // A font normally takes the attributes it does not set itself from the parent widget.
            // Marking them all as set makes the copy use exactly the font of the real control,
            // whatever its new parent has.
            font.setResolveMask(QFont::AllPropertiesResolved);
            control->setFont(font);
            if (auto* frame = qobject_cast<QGroupBox*>(control)) {
                frame->setTitle(qobject_cast<const QGroupBox*>(shown)->title());
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                label->setText(qobject_cast<const QLabel*>(shown)->text());
            } else if (auto* list = qobject_cast<QComboBox*>(control)) {
                const auto* items = qobject_cast<const QComboBox*>(shown);
                // Cleared first, so that items the form brings along do not appear twice.
                list->clear();
                for (int i = 0; i < items->count(); ++i) {
                    list->addItem(items->itemText(i));
                }
            }
        }
        // Starts at 1, so a form where everything already fits does not ask to be made smaller.
        double needed = 1.0;
        auto need = [&needed](const QWidget* form) {
            for (const auto& fit : TextFits(form)) {
                const double width = fit.control->width();
                // What the control needs beside its text, width - room, does not grow with the
                // factor. A control 80 wide with room for 72 and a text of 78 needs (78 + 80 - 72)
                // / 80 = 1.075 times its width.
                needed = std::max(needed, (fit.advance + width - fit.room) / width);
            }
        };
        need(&window);
        // The captions have been measured above. Each result is then filled in and measured in
        // turn, because the widest texts of different boxes can come from different results.
        for (const auto& result : ExtremeResults()) {
            for (const auto& name : kOutputNames) {
                auto* box = window.findChild<QLineEdit*>(QString::fromStdString(ObjectName(name)));
                // Forms without output boxes find no box and skip this. A box for which a result
                // has no text keeps the previous one.
                if (const auto& text = OutputText(result, name); text && box) {
                    box->setText(QString::fromStdString(*text));
                }
            }
            need(&window);
        }
        return needed;
    }

private slots:
    // The windows go before the font is put back, so they are not laid out once more, and the next
    // test does not start with this one's face.
    void cleanup() {
        m_splash.reset();
        QApplication::setFont(QFont());
    }

    // The shared rows for the tests that run once per face; their own _data functions only call
    // this one.
    void faces_data() {
        QTest::addColumn<QString>("face");
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
        QTest::newRow("Liberation Sans") << "Liberation Sans";
    }

    void everyCaptionAndEveryFigureFits_data() { faces_data(); }

    void everyCaptionAndEveryFigureFits() {
        QFETCH(QString, face);
        UseFace(face);
        ExpectEverythingFits(m_splash.get(), "start-up");
        ExpectEverythingFits(About(), "About");
        ExpectEverythingFits(Calculator(), "calculator");
        // The widest figure each box can be given, one request at a time.
        for (const auto& result : ExtremeResults()) {
            for (const auto& name : kOutputNames) {
                if (const auto& text = OutputText(result, name)) {
                    Calculator()
                        ->findChild<QLineEdit*>(QString::fromStdString(ObjectName(name)))
                        ->setText(QString::fromStdString(*text));
                }
            }
            ExpectEverythingFits(Calculator(), "calculator");
        }
    }

    void everyWindowGrowsByTheOneFactor_data() { faces_data(); }

    void everyWindowGrowsByTheOneFactor() {
        QFETCH(QString, face);
        UseFace(face);
        const double factor = LayoutFactor();
        qInfo("%s: factor %.4f (%g/60)", qPrintable(face), factor, factor * 60);
        QVERIFY(factor >= 1.0);
        // The factor is a whole number of sixtieths, for example 66/60 = 1.1. The comparison also
        // catches a factor that was not rounded.
        QCOMPARE(std::round(factor * 60), factor * 60);
        // Each edge on a whole device pixel: places at multiples of 4 at
        // 125 %, of 2 at 150 %, and sizes grown to the next one.
        const qreal ratio = m_splash->devicePixelRatioF();
        // The smallest number of logical pixels that makes whole device pixels: 4 * 1.25 = 5 and 2
        // * 1.5 = 3. Other ratios are taken as step 1 here.
        const int step = ratio == 1.25 ? 4 : ratio == 1.5 ? 2 : 1;
        auto scaled = [factor](int twips) {
            return static_cast<int>(std::lround(twips / 15.0 * factor));
        };
        // Places go to the nearest multiple of the step, while sizes go up to the next one so that
        // no text loses room. With factor 1 and step 4, a height of 2265 twips is 151 pixels and
        // becomes 152.
        auto place = [&](int twips) {
            return static_cast<int>(std::lround(scaled(twips) / double(step))) * step;
        };
        auto size = [&](int twips) {
            return (scaled(twips) + step - 1) / step * step;
        };
        const struct {
            QWidget* window;
            QSize twips;
        } windows[] = {
            {m_splash.get(), {4500, 2265}},
            {Calculator(), {4890, 3930}},
            {About(), {3375, 4590}},
        };
        for (const auto& [window, twips] : windows) {
            QCOMPARE(window->size(), QSize(size(twips.width()), size(twips.height())));
        }
        // Both in a frame at (120, 120) twips, and placed by where they sit
        // in the window.
        auto inFrame = [&](int twips) {
            return place(120 + twips) - place(120);
        };
        const auto* vocation = Calculator()->findChild<QWidget*>("cboVocation");
        QCOMPARE(vocation->geometry(), QRect(inFrame(480), inFrame(240), size(1335), size(315)));
        const auto* brukan = About()->findChild<QWidget*>("LinkBrukan");
        QCOMPARE(brukan->geometry(), QRect(inFrame(120), inFrame(600), size(1455), size(255)));
    }

    // The step is the smallest one that makes ratio * step whole: 1.75 * 4 = 7. For 110 % that
    // would be 10, beyond the limit of 8, so it falls back to 1.
    void edgesFallOnWholeDevicePixels_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("step");
        QTest::newRow("100 %") << 1.0 << 1;
        QTest::newRow("125 %") << 1.25 << 4;
        QTest::newRow("150 %") << 1.5 << 2;
        QTest::newRow("175 %") << 1.75 << 4;
        QTest::newRow("200 %") << 2.0 << 1;
        QTest::newRow("225 %") << 2.25 << 4;
        QTest::newRow("110 %, no step up to 8") << 1.1 << 1;
    }

    void edgesFallOnWholeDevicePixels() {
        QFETCH(double, ratio);
        QFETCH(int, step);
        QCOMPARE(DevicePixelStep(ratio), step);
        // Step 1 has two meanings: whole ratios, which go on to be checked, and ratios without a
        // usable step, whose edges cannot all fall on device pixels.
        if (step == 1 && ratio != std::round(ratio)) {
            return; // left as the factor gave it
        }
        // With step 4, x goes from 13 to 12 and the width from 22 to 24. At 125 % the left edge is
        // then at 15 device pixels and the right one at 45.
        const QRect place = OnDevicePixels(QRect(13, 6, 22, 22), step);
        // The far edges are worked out as position plus size, because QRect::right() and bottom()
        // are one pixel short of them.
        for (const int edge :
             {place.x(), place.y(), place.x() + place.width(), place.y() + place.height()}) {
            QCOMPARE(edge * ratio, std::round(edge * ratio));
        }
        QVERIFY(place.width() >= 22);
        // A square stays square even though its x and y are rounded differently, so the size must
        // not depend on the position.
        QCOMPARE(place.width(), place.height());
        // Nearest rounding moves a place by half a step at most. For step 1 the integer division
        // gives 0, so the place may not move at all.
        QVERIFY(std::abs(place.x() - 13) <= step / 2 && std::abs(place.y() - 6) <= step / 2);
    }

    void theFactorIsTheOneTheFormsNeed_data() { faces_data(); }

    void theFactorIsTheOneTheFormsNeed() {
        QFETCH(QString, face);
        UseFace(face);
        // The three windows share one factor, so the form that needs the most room decides for all
        // of them.
        const double needed = std::max({FactorNeededByForm<Ui::SplashScreen>(m_splash.get()),
                                        FactorNeededByForm<Ui::Mainform>(Calculator()),
                                        FactorNeededByForm<Ui::Aboutform>(About())});
        // Rounded up to the next sixtieth: 1.075 * 60 = 64.5 gives 65/60. The small subtraction
        // keeps a product that rounding error has put a hair above a whole number from costing an
        // extra step.
        QCOMPARE(LayoutFactor(), std::ceil(needed * 60 - 1e-9) / 60);
    }

    // MS Sans Serif is taken only if it scales, otherwise Microsoft Sans Serif if that is
    // installed and scales. An empty answer means that neither can be used.
    void theCaptionFaceScales_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("scalable");
        QTest::addColumn<QString>("face");
        const QString ms = QStringLiteral("MS Sans Serif");
        const QString microsoft = QStringLiteral("Microsoft Sans Serif");
        const QString dejaVu = QStringLiteral("DejaVu Sans");
        QTest::newRow("Windows: the bitmap and its twin")
            << QStringList{dejaVu, ms, microsoft} << QStringList{dejaVu, microsoft} << microsoft;
        QTest::newRow("the bitmap alone")
            << QStringList{dejaVu, ms} << QStringList{dejaVu} << QString();
        QTest::newRow("Wine: a scalable MS Sans Serif")
            << QStringList{ms, dejaVu} << QStringList{ms, dejaVu} << ms;
        QTest::newRow("neither") << QStringList{dejaVu} << QStringList{dejaVu} << QString();
    }

    void theCaptionFaceScales() {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, scalable);
        QFETCH(QString, face);
        // The installed families and the test for scaling are passed in, so all rows run the same
        // on any machine, whatever fonts it has.
        QCOMPARE(
            CaptionFace(installed,
                        [&scalable](const QString& family) { return scalable.contains(family); }),
            face);
    }

    // Debian's faces, each in a sans and a serif cut.
    void serifFacesAreKnownByTheirShape_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("serif");
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
        QTest::newRow("DejaVu Serif") << "DejaVu Serif" << true;
        QTest::newRow("Liberation Sans") << "Liberation Sans" << false;
        QTest::newRow("Liberation Serif") << "Liberation Serif" << true;
    }

    void serifFacesAreKnownByTheirShape() {
        QFETCH(QString, face);
        QFETCH(bool, serif);
        QFont font(face);
        if (QFontInfo(font).family() != face) {
            QSKIP(qPrintable(face + " is not installed"));
        }
        QCOMPARE(IsSerifFace(font), serif);
    }

    void aSerifDialogFaceFallsBackOnASansOne_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("serif");
        QTest::addColumn<QString>("face");
        // Tahoma is chosen although Arial and Segoe UI come before it in the list, so the order of
        // the installed faces does not decide.
        QTest::newRow("Windows") << QStringList{"Arial", "Segoe UI", "Tahoma", "Times New Roman"}
                                 << QStringList{"Times New Roman"} << "Tahoma";
        // Wine maps a face it lacks to what the host has: not sans then.
        QTest::newRow("a fresh Wine prefix")
            << QStringList{"C059", "Tahoma", "DejaVu Sans", "Liberation Sans"}
            << QStringList{"C059", "Tahoma"} << "DejaVu Sans";
        QTest::newRow("no sans face")
            << QStringList{"C059", "Tahoma"} << QStringList{"C059", "Tahoma"} << QString();
    }

    void aSerifDialogFaceFallsBackOnASansOne() {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, serif);
        QFETCH(QString, face);
        QCOMPARE(SansFallback(installed,
                              [&serif](const QString& family) { return serif.contains(family); }),
                 face);
    }

    // The table the build writes, against what the calculator gives now.
    void theExtremeFiguresAreThoseOfTheCalculator() {
        // Sets ignore order and duplicates, so the table may be written in any order, but a figure
        // that is missing, extra or changed in its output, box or text makes the two differ.
        std::set<std::tuple<std::size_t, std::string, std::string>> expected;
        for (const auto& result : ExtremeResults()) {
            for (const auto& output : kOutputs) {
                if (const auto& text = result.texts[output.output]) {
                    expected.emplace(static_cast<std::size_t>(output.output),
                                     ObjectName(std::string(output.control)), *text);
                }
            }
        }
        std::set<std::tuple<std::size_t, std::string, std::string>> table;
        for (const auto& figure : kExtremeFigures) {
            table.emplace(figure.output, figure.box, figure.text);
        }
        // Two empty sets would be equal, so an empty table has to be ruled out first.
        QVERIFY(!table.empty());
        QVERIFY(table == expected);
    }

    // The window's common faces and scales find the picture drawn ahead,
    // and it is the drawing at the size the window needs; any other
    // factor or scale gets it drawn there and then.
    void theStartupPictureIsTheDrawingAtTheWindowsSize_data() { faces_data(); }

    void theStartupPictureIsTheDrawingAtTheWindowsSize() {
#ifdef Q_OS_WIN
        QSKIP("The Windows edition draws its pictures from PNGs at three sizes");
#endif
        QFETCH(QString, face);
        UseFace(face);
        const double factor = LayoutFactor();
        const qreal ratio = m_splash->devicePixelRatioF();
        // SplashPicture gives no sign of where its picture came from, so whether one was drawn
        // ahead for this factor and ratio is asked separately.
        QVERIFY2(!PrerenderedSplashPicture(factor, ratio).isEmpty(),
                 qPrintable(QStringLiteral("no picture drawn ahead for factor %1/60 at %2 %")
                                .arg(factor * 60)
                                .arg(ratio * 100)));
        for (const qreal scale : {ratio, 1.75}) {
            const QImage picture = SplashPicture(factor, scale);
            QCOMPARE(picture.devicePixelRatio(), scale);
            const QSizeF size = picture.deviceIndependentSize();
            // The picture is 300 by 150 logical pixels at factor 1. One pixel is allowed because
            // its size in device pixels has to be whole.
            QVERIFY(std::abs(size.width() - 300 * factor) <= 1);
            QVERIFY(std::abs(size.height() - 150 * factor) <= 1);
            QImage drawing(picture.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and whatever the drawing leaves uncovered would
            // otherwise differ from run to run.
            drawing.fill(Qt::transparent);
            QPainter painter(&drawing);
            QSvgRenderer(QStringLiteral(":/splash.svg")).render(&painter, QRectF(drawing.rect()));
            painter.end();
            // Set only after painting: with a ratio in place the painter would work in logical
            // units, and the rectangle above, which is in device pixels, would reach past the
            // image.
            drawing.setDevicePixelRatio(scale);
            // Both are brought to the same format without alpha, so that only the visible colours
            // are compared.
            QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
                     drawing.convertToFormat(QImage::Format_RGB32));
        }
    }

    void picturesAreDrawnForTheScreen() {
        UseFace("DejaVu Sans");
        const qreal ratio = Calculator()->devicePixelRatioF();
        qInfo("device pixel ratio %g", ratio);
        for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image6"}) {
            const auto* picture = Calculator()->findChild<QLabel*>(name);
            const QPixmap pixmap = picture->pixmap();
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            // The pixmap must fill its label exactly in logical pixels at the screen's own ratio,
            // so that it is neither stretched nor blurred when shown.
            QCOMPARE(pixmap.deviceIndependentSize().toSize(), picture->size());
        }
    }
};

} // namespace tallyvane

// Makes the QApplication whose font UseFace changes and cleanup puts back.
QTEST_MAIN(tallyvane::WindowLayoutTest)
#include "windowlayout_test.moc"
