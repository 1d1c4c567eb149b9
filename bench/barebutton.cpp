// A second yardstick for start-up: the bare window with one push button, to
// show what the first line of text costs any Qt program (its font set-up).
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(300, 151);
    QPushButton ok(QStringLiteral("OK"), &window);
    ok.setGeometry(176, 104, 49, 25);
    window.show();
    return QApplication::exec();
}
