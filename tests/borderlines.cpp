// Shows each window as a user meets it, takes the screen's picture of it and
// looks for the four border lines of every frame and box in it. A control
// whose edge falls on a fraction of a device pixel can lose its last row
// (the Experience frame's bottom line at 125 % did). Run on the platform's
// own plugin, natively and under Wine; prints one line a window and each
// edge it misses, and exits 1 if any is missing.
#include "gui/aboutform.h"
#include "gui/mainform.h"
#include "gui/splashscreen.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Where a control's border lines are to be looked for, in the window's
// device-independent pixels: its own rectangle, and for a frame, whose
// styles put the top line somewhere below its caption, how far down its
// top line may lie.
struct Border {
    QRect rect;
    int topLineReach = 0;
};

Border BorderOf(const QWidget* window, const QWidget* control) {
    Border border{QRect(control->mapTo(window, QPoint(0, 0)), control->size())};
    if (qobject_cast<const QGroupBox*>(control)) {
        // Down to the first control inside, which sits below the line.
        border.topLineReach = control->height();
        for (const auto* inside : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            border.topLineReach = std::min(border.topLineReach, inside->y());
        }
    }
    return border;
}

// Whether one of the rows (or columns) from first to last, counted inward
// from the edge, is a line: over at least a third of the edge's middle it
// is darker than the pixels a few rows further out and further in. A
// frame's caption may cross its top line; a lost line leaves none of it.
bool HasLine(const QImage& shot, int first, int last, int inward, double from, double to,
             bool horizontal) {
    const int start = static_cast<int>(std::ceil(from + (to - from) * 0.1));
    const int end = static_cast<int>(std::floor(to - (to - from) * 0.1));
    const int limit = horizontal ? shot.height() : shot.width();
    auto gray = [&](int along, int across) {
        return horizontal ? qGray(shot.pixel(along, across)) : qGray(shot.pixel(across, along));
    };
    for (int step = 0; step <= (last - first) * inward; ++step) {
        const int line = first + step * inward;
        const int outside = line - 3 * inward;
        const int inside = line + 3 * inward;
        if (std::min({line, outside, inside}) < 0 || std::max({line, outside, inside}) >= limit) {
            continue;
        }
        int dark = 0;
        for (int along = start; along <= end; ++along) {
            const int here = gray(along, line);
            if (here + 8 <= gray(along, outside) && here + 8 <= gray(along, inside)) {
                ++dark;
            }
        }
        if (end >= start && 3 * dark >= end - start + 1) {
            return true;
        }
    }
    return false;
}

// Each edge of each frame and box that has no line, as "NAME bottom".
QStringList MissingLines(QWidget* window) {
    // The screen's own copy where there is a screen; the offscreen
    // platform's copy is cut at the window's device-independent size, so
    // there the window draws itself as it draws to its backing store.
    const QImage shot =
        QGuiApplication::platformName() == QLatin1String("offscreen")
            ? window->grab().toImage()
            : window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    const double scale = static_cast<double>(shot.width()) / window->width();
    QStringList missing;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || !control->isVisible() ||
            !(qobject_cast<QGroupBox*>(control) || qobject_cast<QLineEdit*>(control))) {
            continue;
        }
        const Border border = BorderOf(window, control);
        const QRect& rect = border.rect;
        const double left = rect.x() * scale;
        const double top = rect.y() * scale;
        const double right = (rect.x() + rect.width()) * scale;
        const double bottom = (rect.y() + rect.height()) * scale;
        // The device pixels on either side of each edge, a line's width in.
        auto from = [](double edge) {
            return static_cast<int>(std::floor(edge)) - 1;
        };
        auto back = [](double edge) {
            return static_cast<int>(std::ceil(edge));
        };
        const int topReach = static_cast<int>(std::ceil((rect.y() + border.topLineReach) * scale));
        const struct {
            const char* name;
            bool found;
        } edges[] = {
            {"top",
             HasLine(shot, from(top), std::max(from(top) + 3, topReach), 1, left, right, true)},
            {"bottom", HasLine(shot, back(bottom), back(bottom) - 3, -1, left, right, true)},
            {"left", HasLine(shot, from(left), from(left) + 3, 1, top, bottom, false)},
            {"right", HasLine(shot, back(right), back(right) - 3, -1, top, bottom, false)},
        };
        for (const auto& edge : edges) {
            if (!edge.found) {
                missing << control->objectName() + QLatin1Char(' ') + QLatin1String(edge.name);
            }
        }
    }
    return missing;
}

bool Check(QWidget* window, const char* name) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::printf("%s: not shown\n", name);
        return false;
    }
    // Drawn, and the screen's copy up to date.
    QTest::qWait(300);
    const QStringList missing = MissingLines(window);
    std::printf("%s at %.2fx: %s\n", name, window->devicePixelRatioF(),
                missing.isEmpty() ? "every border line" : "lines missing:");
    for (const QString& edge : missing) {
        std::printf("  %s\n", qPrintable(edge));
    }
    window->hide();
    return missing.isEmpty();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tallyvane::SplashScreen splash;
    bool whole = Check(&splash, "start-up");
    auto* calculator = splash.Calculator();
    whole = Check(calculator, "calculator") && whole;
    calculator->findChild<QPushButton*>("About")->click();
    calculator->About()->hide();
    whole = Check(calculator->About(), "About") && whole;
    std::fflush(stdout);
    return whole ? 0 : 1;
}
