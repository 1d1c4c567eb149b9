#include "windowplace.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace tallyvane {

void TakePlaceFromWindowSystem(QWidget* window) {
#if QT_CONFIG(xcb)
    // Only the X11 platform's windows are X windows: the offscreen one
    // answers for X11 too, without a connection to a server.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QScreen* screen = window->screen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || screen == nullptr || !window->isVisible()) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry) {
        return;
    }
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> shown(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!shown) {
        return;
    }
    // The X server counts device pixels from the screen's corner, Qt the
    // scaled ones, from the same corner for the screen the window is on.
    const double ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPoint place(
        origin.x() + static_cast<int>(std::lround((shown->dst_x - origin.x()) / ratio)),
        origin.y() + static_cast<int>(std::lround((shown->dst_y - origin.y()) / ratio)));
    // Within a scaled pixel, the two agree: moving would only nudge it.
    const QPoint held = window->geometry().topLeft();
    if (std::abs(held.x() - place.x()) > 1 || std::abs(held.y() - place.y()) > 1) {
        // Where it is already: the window manager leaves it there and tells
        // Qt so, and Qt holds the place from now on.
        window->move(place + (window->pos() - held));
    }
#else
    (void)window;
#endif
}

} // namespace tallyvane
