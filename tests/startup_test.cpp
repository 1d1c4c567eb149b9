/*
 * Drives the start-up window, the calculator and the About window as a user would, and checks
 * which are visible, how they look and when the program ends. Each test gets a new SplashScreen,
 * and the calculator and About window are reached through it. Links go to a recorder in place of
 * the browser. The session variables are cleared once, before the first window is built, because a
 * window takes its flags from them. The tests about ending the program run a real event loop with
 * a time limit.
 */
#include "gui/aboutform.h"
#include "gui/layoutfactor.h"
#include "gui/mainform.h"
#include "gui/splashscreen.h"
#include "gui/startupwindowflags.h"
#include "messageboxrecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tallyvane {

// Stands in for the desktop's browser: remembers what it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Addresses in the order they were asked for. StartupTest::init empties the list before each
    // test.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name "open", so it must stay a slot that takes one QUrl,
    // and renaming it means changing the strings in initTestCase.
    void open(const QUrl& address) { opened << address; }
};

class StartupTest : public QObject {
    Q_OBJECT

private:
    // Replaced for each test. Pointers to the calculator, the About window or their controls are
    // taken afresh in each test and not kept past it.
    std::unique_ptr<SplashScreen> m_splash;
    // Outlives the individual tests, because the URL handlers point at it from initTestCase to
    // cleanupTestCase.
    UrlRecorder m_browser;

    Mainform* Calculator() const { return m_splash->Calculator(); }

    // Command1 is the button captioned OK.
    void ClickOk() {
        QTest::mouseClick(m_splash->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }

    // Each caller presses OK first, so the calculator is on screen when the mouse click is sent to
    // its About button.
    Aboutform* OpenAbout() {
        QTest::mouseClick(Calculator()->findChild<QPushButton*>("About"), Qt::LeftButton);
        return Calculator()->About();
    }

    // Counts windows on screen, not objects: a closed About window can still be among the
    // top-level widgets. && binds tighter than ?:, so a window adds 1 only if it is both an
    // Aboutform and visible.
    static int VisibleAboutWindows() {
        int count = 0;
        for (auto* window : QApplication::topLevelWidgets()) {
            count += qobject_cast<Aboutform*>(window) && window->isVisible() ? 1 : 0;
        }
        return count;
    }

private slots:
    void initTestCase() {
        // Run from a Wayland desktop, the windows would take its flags.
        qunsetenv("WAYLAND_DISPLAY");
        // Either variable alone is enough to make InWaylandSession true, so both have to go. The
        // QApplication already exists here, so this does not change the platform it runs on.
        qunsetenv("XDG_SESSION_TYPE");
        // Both schemes are caught, so an address of either kind ends up in the recorder and no
        // browser opens during the run.
        QDesktopServices::setUrlHandler("https", &m_browser, "open");
        QDesktopServices::setUrlHandler("http", &m_browser, "open");
    }

    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }

    // Waits until the window is really on screen, since mouse and key events and the focus check
    // depend on that.
    void init() {
        m_browser.opened.clear();
        m_splash = std::make_unique<SplashScreen>();
        m_splash->Load();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash.get()));
    }

    // Qt Test calls this after a failed test too. A failing QVERIFY returns from the test at once,
    // so tidying up at the end of a test would be skipped.
    void cleanup() { m_splash.reset(); }

    void startsWithTheCalculatorLoadedButHidden() {
        QVERIFY(m_splash->isVisible());
        QVERIFY(Calculator());
        QVERIFY(!Calculator()->isVisible());
        // The vocations must be filled in before the calculator is first shown.
        QCOMPARE(Calculator()->findChild<QComboBox*>("cboVocation")->count(), 4);
    }

    // The start-up window only disappears from view here: the object stays alive in m_splash,
    // which is still needed to reach the calculator.
    void okShowsTheCalculatorAndUnloadsTheStartupWindow() {
        ClickOk();
        QVERIFY(Calculator()->isVisible());
        QVERIFY(!m_splash->isVisible());
    }

    void enterOrSpaceAlsoPressOk_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void enterOrSpaceAlsoPressOk() {
        QFETCH(int, key);
        auto* ok = m_splash->findChild<QPushButton*>("Command1");
        // hasFocus is true only in the active window, and a desktop may not activate this one.
        // focusWidget tells which control would get the keys once it is active, so either answer
        // will do.
        QVERIFY(ok->hasFocus() || m_splash->focusWidget() == ok);
        QTest::keyClick(ok, Qt::Key(key));
        QVERIFY(Calculator()->isVisible());
        QVERIFY(!m_splash->isVisible());
    }

    void theStartupWindowIsAFixedToolWindowWithoutButtons() {
        const auto flags = m_splash->windowFlags();
        // The type is compared under its mask because Qt's window types share bits: Qt::Tool
        // contains the bit of Qt::Window, so testing a single bit would not tell them apart.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        for (auto hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                          Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint}) {
            QVERIFY(!(flags & hint));
        }
        // Sizes are given in twips, 15 to a pixel, so at a factor of 1 the window is 300 by 151
        // pixels. Equal minimum and maximum sizes are what stop it from being resized.
        QCOMPARE(m_splash->size(), QSize(Scaled(4500), Scaled(2265)));
        QCOMPARE(m_splash->minimumSize(), m_splash->maximumSize());
        QTRY_VERIFY(!m_splash->windowIcon().isNull()); // set once it has been drawn
        auto* ok = m_splash->findChild<QPushButton*>("Command1");
        QCOMPARE(ok->text(), "OK");
        QCOMPARE(ok->geometry(), QRect(Scaled(2640), Scaled(1560), Scaled(735), Scaled(375)));
    }

    // What a session showed: in a Wayland session, natively or on Xwayland,
    // a tool window either gets a title bar with every button or is made
    // transient for a window that is never shown. Flags are all a unit
    // test can see of that; the session check runs the real thing.
    void theStartupWindowsFlagsSuitTheSession_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("waylandSession");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("frameless");
        QTest::newRow("X11") << "xcb" << false << int(Qt::Tool) << false;
        QTest::newRow("Xwayland") << "xcb" << true << int(Qt::Window) << true;
        // The platform name is enough by itself: "wayland" gives a frameless window with or
        // without the session variables, whereas "xcb" needs the session flag to tell Xwayland
        // from X11.
        QTest::newRow("Wayland") << "wayland" << true << int(Qt::Window) << true;
        QTest::newRow("Wayland, no session variables")
            << "wayland" << false << int(Qt::Window) << true;
        // Shown active, so that Wine lets the window manager focus it.
        QTest::newRow("Windows") << "windows" << false << int(Qt::Window) << false;
    }

    void theStartupWindowsFlagsSuitTheSession() {
        QFETCH(QString, platform);
        QFETCH(bool, waylandSession);
        QFETCH(int, type);
        QFETCH(bool, frameless);
        const auto flags = StartupWindowFlags(platform, waylandSession);
        QCOMPARE(int(flags & Qt::WindowType_Mask), type);
        QCOMPARE(bool(flags & Qt::FramelessWindowHint), frameless);
        // No row may ask for a title bar or any of its buttons, nor refuse the focus, since Enter
        // and Space have to reach the OK button.
        for (auto hint :
             {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
              Qt::WindowSystemMenuHint, Qt::WindowTitleHint, Qt::WindowDoesNotAcceptFocus}) {
            QVERIFY(!(flags & hint));
        }
    }

    // One variable per row, to show that each is recognised without the other.
    void theStartupWindowFollowsTheSession_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("WAYLAND_DISPLAY")
            << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0");
        QTest::newRow("XDG_SESSION_TYPE")
            << QByteArray("XDG_SESSION_TYPE") << QByteArray("wayland");
    }

    void theStartupWindowFollowsTheSession() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        // Holds only because initTestCase removed both variables; otherwise the next check would
        // prove nothing.
        QVERIFY(!InWaylandSession());
        qputenv(variable.constData(), value);
        QVERIFY(InWaylandSession());
        // A second start-up window beside m_splash, which init built before the variable was set.
        // The variable is needed only while this one is constructed, and the flags must stay as
        // they were after it is removed.
        SplashScreen splash;
        qunsetenv(variable.constData());
        QVERIFY(!InWaylandSession());
        QCOMPARE(splash.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.size(), QSize(Scaled(4500), Scaled(2265)));
        QCOMPARE(splash.minimumSize(), splash.maximumSize());
        splash.Load();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // A window manager may keep a window hidden along with the window it is transient for.
        // windowHandle is not null here, because the window has already been shown.
        QVERIFY(!splash.windowHandle()->transientParent());
        QTest::mouseClick(splash.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QVERIFY(splash.Calculator()->isVisible());
        QVERIFY(!splash.isVisible());
    }

    void aboutTwiceShowsOneWindow() {
        ClickOk();
        Aboutform* first = OpenAbout();
        QVERIFY(first && first->isVisible());
        // The second click must bring back the same object. Comparing pointers shows that no
        // second one was made, and the count shows that no other is on screen.
        Aboutform* second = OpenAbout();
        QCOMPARE(second, first);
        QCOMPARE(VisibleAboutWindows(), 1);
        // Closed and asked for again, it comes back as the one window.
        first->close();
        QCOMPARE(OpenAbout(), first);
        QCOMPARE(VisibleAboutWindows(), 1);
    }

    void theAboutWindowHasItsCreditsInPlace() {
        ClickOk();
        Aboutform* about = OpenAbout();
        QCOMPARE(about->windowTitle(), "Tallyvane 1.0");
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(about->size(), QSize(Scaled(3375), Scaled(4590)));
        QCOMPARE(about->findChild<QGroupBox*>("Frame1")->title(), "About Tallyvane 1.0");
        QVERIFY(about->findChild<QGroupBox*>("Frame2")->font().bold());
        QCOMPARE(about->findChild<QLabel*>("Label7")->text(), "Official download ressource:");
        auto* download = about->findChild<QLabel*>("LinkDownload");
        QCOMPARE(download->text(), TALLYVANE_DOWNLOAD_ADDRESS);
        QVERIFY(download->font().bold());
        QCOMPARE(download->geometry(), QRect(Scaled(120), Scaled(2040), Scaled(2295), Scaled(255)));
        // Links are plain labels, so their blue colour, cross cursor and place in the Tab order
        // have to be set on each one.
        for (const char* name : {"LinkBrukan", "LinkQuorrel", "LinkTamblin1", "LinkDownload",
                                 "LinkSevira", "LinkTamblin2"}) {
            auto* link = about->findChild<QLabel*>(name);
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QCOMPARE(link->cursor().shape(), Qt::CrossCursor);
            QVERIFY(link->focusPolicy() & Qt::TabFocus);
        }
    }

    void everyLinkOpensItsAddress_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        // The name is the end of the query, with a plus sign for a space.
        const QString character =
            QStringLiteral(TALLYVANE_GAME_SITE) + "community/?subtopic=character&name=";
        QTest::newRow("Brukan") << "LinkBrukan" << character + "Brukan+Ashmantle";
        QTest::newRow("Quorrel") << "LinkQuorrel" << character + "Quorrel";
        QTest::newRow("Tamblin 1") << "LinkTamblin1" << character + "Tamblin";
        QTest::newRow("download") << "LinkDownload" << QString(TALLYVANE_DOWNLOAD_ADDRESS);
        QTest::newRow("Sevira") << "LinkSevira" << character + "Sevira";
        QTest::newRow("Tamblin 2") << "LinkTamblin2" << character + "Tamblin";
    }

    // Follows each link in four ways: a mouse click, Space, Return and the press action that
    // assistive software uses. Each must open the address exactly once, hence four entries in the
    // recorder.
    void everyLinkOpensItsAddress() {
        QFETCH(QString, link);
        QFETCH(QString, address);
        ClickOk();
        auto* label = OpenAbout()->findChild<QLabel*>(link);
        QTest::mouseClick(label, Qt::LeftButton);
        // Keys act on a link that has the focus, as it would after tabbing to it.
        label->setFocus();
        QTest::keyClick(label, Qt::Key_Space);
        QTest::keyClick(label, Qt::Key_Return);
        // Screen readers see a link, by its caption, and press it.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::Link);
        QCOMPARE(spoken->text(QAccessible::Name), label->text());
        QVERIFY(spoken->state().focusable);
        QAccessibleActionInterface* actions = spoken->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_browser.opened.size(), 4);
        for (const auto& opened : m_browser.opened) {
            // Compared fully encoded, so that it is the address as sent that counts and not a
            // prettier form for display.
            QCOMPARE(opened.toString(QUrl::FullyEncoded), address);
        }
    }

    void closingTheStartupWindowEndsTheProgram() {
        // Alt+F4, or any desktop's close request, ends up as a close event.
        QTimer::singleShot(0, this, [this] { m_splash->close(); });
        // If closing the window does not end the loop, this ends it after ten seconds with exit
        // code 2. The comparison with 0 then fails and the test does not hang.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!Calculator()->isVisible());
    }

    void closingTheCalculatorLeavesAnOpenAboutWindowRunning() {
        // Qt decides to quit only while the event loop runs, so this runs
        // one, as the program does, and lets it end on its own.
        ClickOk();
        Aboutform* about = OpenAbout();
        bool aboutOutlivedTheCalculator = false;
        QTimer::singleShot(0, this, [&] {
            Calculator()->close();
            // The 50 ms give the loop time to quit if closing the calculator were enough for that.
            // It would then return 0 as well, but with the flag still false, so the flag is what
            // tells the two cases apart. Closing the About window afterwards lets the loop end
            // normally.
            QTimer::singleShot(50, this, [&] {
                aboutOutlivedTheCalculator = about->isVisible();
                about->close();
            });
        });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(aboutOutlivedTheCalculator);
    }
};

} // namespace tallyvane

// Creates the QApplication and runs the private slots. The moc file has to be included after it
// because both Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(tallyvane::StartupTest)
#include "startup_test.moc"
