// The program as app/main.cpp starts it, with its start steps marked: each
// step's end goes, as the name of the step and the CLOCK_MONOTONIC time in
// nanoseconds, to the file STARTUP_MARKS names. The start-up timer runs it
// beside the program to break the start-up time down.
#include "gui/splashscreen.h"
#include "gui/startmarks.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

int marks = -1;

void Record(const char* step) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "%lld %s\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, step);
    if (marks >= 0 && length > 0) {
        [[maybe_unused]] const auto written = write(marks, line, static_cast<size_t>(length));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (const char* path = std::getenv("STARTUP_MARKS")) {
        marks = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    tallyvane::SetStartMarkRecorder(Record);
    Record("dynamic loading");
    QApplication application(argc, argv);
    Record("QApplication");
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tallyvane.Tallyvane"));
    tallyvane::SplashScreen splash;
    splash.Load();
    Record("showing the window");
    return QApplication::exec();
}
