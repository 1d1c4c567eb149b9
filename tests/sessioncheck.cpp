// Runs the windows in a desktop session the way a user meets them, and
// saves the compositor's screen at each step with weston-screenshooter: the
// start-up window, the calculator after OK (with figures in it), and About.
// Then closes the windows as the compositor's close request would and
// checks that the program ends on its own.
//
//   sessioncheck FOLDER NAME ok-about|close-startup
//
// Prints what it saw; exits with 0 when every step went as it should.
#include "gui/aboutform.h"
#include "gui/mainform.h"
#include "gui/splashscreen.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

bool failed = false;

void Check(bool passed, const char* what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAILED", what);
    failed = failed || !passed;
}

// Long enough for the compositor to have drawn what changed, on the X11
// side too.
void Settle(int milliseconds = 800) {
    QTest::qWait(milliseconds);
}

// The compositor's screen as it is now, saved as FOLDER/NAME-step.png.
QImage SaveScreen(const QDir& folder, const QString& name, const char* step) {
    QTemporaryDir scratch;
    QProcess screenshooter;
    screenshooter.setWorkingDirectory(scratch.path());
    // An X11 program run on Xwayland without the session's variables still
    // has its screen saved from the compositor.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                           qEnvironmentVariable("SESSIONCHECK_WAYLAND_DISPLAY"));
        screenshooter.setProcessEnvironment(environment);
    }
    screenshooter.start(QStringLiteral("weston-screenshooter"), {});
    // The compositor may wait on this program while it saves the screen.
    while (!screenshooter.waitForFinished(10)) {
        if (screenshooter.state() == QProcess::NotRunning) {
            break;
        }
        QCoreApplication::processEvents();
    }
    const auto saved = QDir(scratch.path()).entryList({QStringLiteral("*.png")});
    if (saved.isEmpty()) {
        std::printf("FAILED: weston-screenshooter saved nothing: %s\n",
                    screenshooter.readAllStandardError().constData());
        failed = true;
        return {};
    }
    const QString path =
        folder.filePath(name + QLatin1Char('-') + QLatin1String(step) + QStringLiteral(".png"));
    QFile::remove(path);
    QFile::rename(QDir(scratch.path()).filePath(saved.first()), path);
    std::printf("saved %s\n", qPrintable(path));
    return QImage(path);
}

// How many pixels show the start-up picture's gold (#f2c84b).
int GoldPixels(const QImage& screen) {
    int count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            count += std::abs(c.red() - 0xf2) < 24 && std::abs(c.green() - 0xc8) < 24 &&
                             std::abs(c.blue() - 0x4b) < 32
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Runs the event loop until the program ends on its own, as it does when
// its last window has closed, or 10 seconds have gone by.
bool EndsOnItsOwn() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    guard.start(10000);
    return QApplication::exec() == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: sessioncheck FOLDER NAME ok-about|close-startup\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString scenario = QString::fromLocal8Bit(argv[3]);
    std::printf("%s on the %s platform, %s\n", qPrintable(name),
                qPrintable(QGuiApplication::platformName()), qPrintable(scenario));

    tallyvane::SplashScreen splash;
    splash.Load();
    Check(QTest::qWaitForWindowExposed(&splash, 10000), "the start-up window is shown");
    if (scenario == QLatin1String("close-startup")) {
        Settle();
        QTimer::singleShot(0, &splash, [&splash] { splash.windowHandle()->close(); });
        Check(EndsOnItsOwn(), "closing the start-up window ends the program");
        return failed ? 1 : 0;
    }
    Settle();
    const int gold = GoldPixels(SaveScreen(folder, name, "startup"));
    std::printf("%d pixels of the start-up picture's gold on the screen\n", gold);
    Check(gold > 300, "the start-up picture is on the screen");

    QTest::mouseClick(splash.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    auto* calculator = splash.Calculator();
    Check(QTest::qWaitForWindowExposed(calculator, 10000), "OK shows the calculator");
    Check(!splash.isVisible(), "OK closes the start-up window");
    auto* end = calculator->findChild<QLineEdit*>(QStringLiteral("SkillEnd_0"));
    end->setText(QStringLiteral("80"));
    QTest::keyClick(end, Qt::Key_Return);
    Settle();
    SaveScreen(folder, name, "calculator");

    QTest::mouseClick(calculator->findChild<QPushButton*>(QStringLiteral("About")), Qt::LeftButton);
    auto* about = calculator->About();
    Check(about && QTest::qWaitForWindowExposed(about, 10000), "About opens");
    Settle();
    SaveScreen(folder, name, "about");

    // The calculator first: About keeps the program running until it closes.
    QTimer::singleShot(0, calculator, [calculator, about] {
        calculator->windowHandle()->close();
        QTimer::singleShot(300, about, [about] {
            std::printf("%s: the program runs on while About is open\n",
                        about->isVisible() ? "ok" : "FAILED");
            failed = failed || !about->isVisible();
            about->windowHandle()->close();
        });
    });
    Check(EndsOnItsOwn(), "closing the calculator, then About, ends the program");
    return failed ? 1 : 0;
}
