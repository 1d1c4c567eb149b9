#include "calculator/extremeresults.h"
#include "fields.h"
#include "windows/aboutform.h"
#include "windows/mainform.h"
#include "windows/splashscreen.h"
#include "windows/windowlayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace tallyvane {

// Every window, with each of the faces a Debian desktop is likely to give
// it; the device pixel ratio comes from QT_SCALE_FACTOR, one run each.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SplashScreen> m_splash;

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

    Aboutform* About() const {
        Calculator()->findChild<QPushButton*>("About")->click();
        return Calculator()->About();
    }

    static void ExpectEverythingFits(const QWidget* window, const QString& what) {
        for (const auto& fit : TextFits(window)) {
            QVERIFY2(fit.advance <= fit.room,
                     qPrintable(QStringLiteral("%1: \"%2\" in %3 needs %4 px, has %5")
                                    .arg(what, fit.text, fit.control->objectName())
                                    .arg(fit.advance)
                                    .arg(fit.room)));
        }
    }

private slots:
    void cleanup() {
        m_splash.reset();
        QApplication::setFont(QFont());
    }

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
                if (const auto& text = Output(result, name)) {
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
        QCOMPARE(std::round(factor * 60), factor * 60);
        auto scaled = [factor](int twips) {
            return static_cast<int>(std::lround(twips / 15.0 * factor));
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
            QCOMPARE(window->size(), QSize(scaled(twips.width()), scaled(twips.height())));
        }
        const auto* vocation = Calculator()->findChild<QWidget*>("cboVocation");
        QCOMPARE(vocation->geometry(), QRect(scaled(480), scaled(240), scaled(1335), scaled(315)));
        const auto* brukan = About()->findChild<QWidget*>("LinkBrukan");
        QCOMPARE(brukan->geometry(), QRect(scaled(120), scaled(600), scaled(1455), scaled(255)));
    }

    void picturesAreDrawnForTheScreen() {
        UseFace("DejaVu Sans");
        const qreal ratio = Calculator()->devicePixelRatioF();
        for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image6"}) {
            const auto* picture = Calculator()->findChild<QLabel*>(name);
            const QPixmap pixmap = picture->pixmap();
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            QCOMPARE(pixmap.deviceIndependentSize().toSize(), picture->size());
        }
    }
};

} // namespace tallyvane

QTEST_MAIN(tallyvane::WindowLayoutTest)
#include "windowlayout_test.moc"
