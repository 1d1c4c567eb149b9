// Shows the three windows as a user first sees them, the calculator with
// figures in it (a Knight training fist fighting from 10 to 80), and saves
// each to a PNG file in the given folder. Prints the layout's factor and the
// windows' sizes.
//
//   screenshots FOLDER
#include "calculator/request.h"
#include "gui/aboutform.h"
#include "gui/layoutfactor.h"
#include "gui/mainform.h"
#include "gui/splashscreen.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <cstdio>

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Save(QWidget* window, const QDir& folder, const char* name) {
    Settle();
    const QString path = folder.filePath(QString::fromLatin1(name));
    std::printf("%-16s %4d x %-4d device-independent pixels: %s\n", name, window->width(),
                window->height(), qPrintable(path));
    return window->grab().save(path);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::printf("layout factor %.4f (%d/60) for %s\n", tallyvane::LayoutFactor(),
                static_cast<int>(tallyvane::LayoutFactor() * 60 + 0.5),
                qPrintable(QFontInfo(QApplication::font()).family()));

    tallyvane::SplashScreen splash;
    splash.Load();
    bool saved = Save(&splash, folder, "startup.png");

    auto* calculator = splash.Calculator();
    calculator->show();
    splash.hide();
    auto* box = calculator->findChild<QLineEdit*>(QString::fromStdString(
        tallyvane::ControlObjectName(tallyvane::kRanges[tallyvane::Range::Fist].end.control)));
    box->setText("80");
    box->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    saved = Save(calculator, folder, "calculator.png") && saved;

    calculator->findChild<QPushButton*>("About")->click();
    saved = Save(calculator->About(), folder, "about.png") && saved;
    return saved ? 0 : 1;
}
