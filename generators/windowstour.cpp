// Shows the three windows side by side as a user meets them, the calculator
// with figures in it (a Knight training fist fighting from 10 to 80), and
// keeps them up for a screenshot of the whole screen: the test of the
// Windows edition takes one under Wine, frames and captions drawn by Wine
// with the fonts it has. Prints "shown" once everything is drawn.
#include "calculator/request.h"
#include "gui/aboutform.h"
#include "gui/layoutfactor.h"
#include "gui/mainform.h"
#include "gui/splashscreen.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tallyvane::SplashScreen splash;
    splash.Load();
    splash.move(16, 16);

    auto* calculator = splash.Calculator();
    calculator->show();
    calculator->move(splash.frameGeometry().right() + 16, 16);
    auto* box = calculator->findChild<QLineEdit*>(QString::fromStdString(
        tallyvane::ControlObjectName(tallyvane::kRanges[tallyvane::Range::Fist].end.control)));
    box->setText("80");
    box->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);

    calculator->findChild<QPushButton*>("About")->click();
    QWidget* about = calculator->About();
    about->move(16, splash.frameGeometry().bottom() + 16);

    QTimer::singleShot(1500, [] {
        std::printf("layout factor %.4f for %s %.1f pt\n", tallyvane::LayoutFactor(),
                    qPrintable(QFontInfo(QApplication::font()).family()),
                    QApplication::font().pointSizeF());
        std::printf("shown\n");
        std::fflush(stdout);
    });
    // Long enough for the picture, short enough never to hang a test run.
    QTimer::singleShot(60000, &application, &QApplication::quit);
    return QApplication::exec();
}
