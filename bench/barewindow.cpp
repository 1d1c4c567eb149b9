// The yardstick for start-up: the least a Qt Widgets program can do to put a
// window of the start-up window's size on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(300, 151);
    window.show();
    return QApplication::exec();
}
