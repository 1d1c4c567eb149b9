#include "gui/runningannouncement.h"
#include "gui/splashscreen.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    tallyvane::AnnounceRunning();
    QApplication application(argc, argv);
    // Lets the desktop match the windows to their menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tallyvane.Tallyvane"));
    tallyvane::SplashScreen splash;
    splash.Load();
    return QApplication::exec();
}
