#include "windows/splashscreen.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tallyvane::SplashScreen splash;
    splash.Load();
    return QApplication::exec();
}
