#include "platform/stacking.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// A window that takes no click is told so to the window system as it is
// made, before the window manager takes it in and puts a frame of its own
// around it, which then takes the clicks: told again now, the frame lets
// them through too.
void PassClicksThroughFrame(QWidget* window) {
    QWindow* handle = window->windowHandle();
    const char* told = "kiporinClicksPassFrame";
    if (!handle || !handle->flags().testFlag(Qt::WindowTransparentForInput) || handle->property(told).toBool())
        return;
    handle->setProperty(told, true);
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags & ~Qt::WindowTransparentForInput);
    handle->setFlags(flags);
}

}  // namespace

uint32_t WindowSystemAtom(const char* name) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return 0;
    static QHash<QByteArray, uint32_t> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd()) return *found;
    xcb_connection_t* connection = x11->connection();
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return known[name] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void StandOverTheWholeProgram(QWidget* window) {
    if (!window || !qGuiApp) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !window->windowHandle()) return;
    xcb_connection_t* connection = x11->connection();
    // Transient for the root window: for the program's whole group of windows.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(connection);
}

void RaiseOverOwnWindows(QWidget* window) {
    if (!window || !window->isVisible() || !qGuiApp) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // The window manager's list of the windows it manages, the lowest first.
    const xcb_atom_t atom = WindowSystemAtom("_NET_CLIENT_LIST_STACKING");
    if (atom == XCB_ATOM_NONE) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return;
    const auto* stacked = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    QSet<xcb_window_t> own;
    for (const QWindow* w : QGuiApplication::allWindows())
        if (w->handle()) own.insert(xcb_window_t(w->winId()));
    const xcb_window_t self = xcb_window_t(window->winId());
    int at = count;
    for (int i = 0; i < count; ++i)
        if (stacked[i] == self) at = i;
    if (at == count) return;  // not taken in by the window manager yet
    PassClicksThroughFrame(window);
    if (at == count - 1) return;  // on top already
    for (int i = at + 1; i < count; ++i)
        if (!own.contains(stacked[i])) return;
    window->raise();
}

}  // namespace platform
