#include "splashscreen.h"

#include "foregroundwindow.h"
#include "layoutfactor.h"
#include "mainform.h"
#include "splashpicture.h"
#include "startmarks.h"
#include "startupwindowflags.h"
#include "ui_splashscreen.h"
#include "windowplace.h"
#include "windowsetup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

namespace tallyvane {

namespace {

Qt::WindowFlags Flags() {
    return StartupWindowFlags(QGuiApplication::platformName(), InWaylandSession());
}

} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Flags()), m_ui(std::make_unique<Ui::SplashScreen>()) {
    m_ui->setupUi(this);
    // A tool window would hide whenever the program is not the active one
    // on macOS; this one is all there is to see until OK.
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    MarkStartStep("start-up form");
    FinishWindowSetUp(this, {5640, 4620}, WindowIcon::Later);
    KeepOffTaskBar(this);
    MarkStartStep("window set up");
    m_pictureRatio = devicePixelRatioF();
    m_picture = SplashPicture(LayoutFactor(), m_pictureRatio);
    MarkStartStep("loading the picture");
    connect(m_ui->Command1, &QPushButton::clicked, this, &SplashScreen::Proceed);
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::Load() {
    show();
}

Mainform* SplashScreen::Calculator() {
    if (!m_mainform) {
        m_mainform = std::make_unique<Mainform>();
    }
    return m_mainform.get();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    if (!m_picture.isNull()) {
        // At the screen's resolution, so that it stays sharp at any scale,
        // and at the size the layout has grown to; the window may have
        // moved to another screen since it was made.
        if (m_pictureRatio != devicePixelRatioF()) {
            m_pictureRatio = devicePixelRatioF();
            m_picture = SplashPicture(LayoutFactor(), m_pictureRatio);
        }
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_picture);
        // The window's size is rounded to whole device pixels, so it may be
        // a pixel or two larger than the picture: its last column and row
        // carry on to the edges.
        const QSizeF shown = m_picture.deviceIndependentSize();
        const QSizeF pixels = m_picture.size();
        if (width() > shown.width()) {
            painter.drawImage(QRectF(shown.width(), 0, width() - shown.width(), shown.height()),
                              m_picture, QRectF(pixels.width() - 1, 0, 1, pixels.height()));
        }
        if (height() > shown.height()) {
            painter.drawImage(QRectF(0, shown.height(), width(), height() - shown.height()),
                              m_picture, QRectF(0, pixels.height() - 1, pixels.width(), 1));
        }
    }
    if (!m_drawn) {
        MarkStartStep("drawing the picture");
        // The calculator window takes a while to build, and the icon's
        // renderer a while to load; doing both once this window is on the
        // screen, rather than before, puts the picture in front of the user
        // sooner. The icon shows nowhere until then: this window has no
        // title bar and no task bar entry.
        m_drawn = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Now that it is on the screen, so that Enter presses OK at
                // once.
                TakeForeground(this);
                // Placed by now: a frame is moved into place before it is
                // mapped, and this is drawn only once it shows.
                TakePlaceFromWindowSystem(this);
                ShowProgramIcon(this);
                Calculator();
            },
            Qt::QueuedConnection);
    }
}

void SplashScreen::keyPressEvent(QKeyEvent* event) {
    // A push button outside a dialog takes only Space; Enter should do too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_ui->Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SplashScreen::closeEvent(QCloseEvent* event) {
    if (!m_proceeding) {
        QCoreApplication::quit();
    }
    QWidget::closeEvent(event);
}

void SplashScreen::Proceed() {
    m_proceeding = true;
    Calculator()->show();
    Calculator()->activateWindow();
    close();
    m_picture = QImage();
}

} // namespace tallyvane
