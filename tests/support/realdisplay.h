#pragma once
// An X server of the test's own with a window manager (Xvfb and openbox),
// where windows of several programs stand over one another and are clicked
// as on a pupil's screen. Where one of those programs, or xdotool (which
// moves the pointer as a hand does), is missing, there is none, and says so.
// KIPORIN_TEST_DISPLAY names the display to take; else the first free one.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testenv {

class RealDisplay {
public:
    RealDisplay() {
        for (const char* program : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                missing_ << QString::fromLatin1(program);
        if (!missing_.isEmpty()) return;
        // The server writes its display's number once it takes connections.
        QStringList args = {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")};
        const QString wanted = qEnvironmentVariable("KIPORIN_TEST_DISPLAY");
        if (!wanted.isEmpty()) args.prepend(u':' + wanted);
        server_.start(QStringLiteral("Xvfb"), args);
        QByteArray said;
        while (!said.contains('\n') && server_.waitForReadyRead(30000)) said += server_.readAllStandardOutput();
        if (!said.contains('\n')) {
            missing_ << QStringLiteral("an X server that starts");
            return;
        }
        name_ = u':' + QString::fromLatin1(said.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        manager_.setProcessEnvironment(env);
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        connection_ = xcb_connect(name_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            missing_ << QStringLiteral("a connection to the X server");
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        for (int i = 0; i < 3000 && !ManagerThere(); ++i) QThread::msleep(10);
        if (!ManagerThere()) missing_ << QStringLiteral("a window manager that starts");
    }
    ~RealDisplay() {
        if (connection_) xcb_disconnect(connection_);
        for (QProcess* p : {&manager_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    bool there() const { return missing_.isEmpty(); }
    QString missing() const { return missing_.join(QStringLiteral(", ")); }
    // The environment of a program of the tests that shows its windows here.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        env.insert(QStringLiteral("KIPORIN_TEST_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // A click of the left button at a point of the screen, as a hand makes it.
    bool Click(QPoint at) const {
        QProcess hand;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        hand.setProcessEnvironment(env);
        hand.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                               QString::number(at.y()), QStringLiteral("click"),
                                               QStringLiteral("1")});
        return hand.waitForFinished(30000) && hand.exitCode() == 0;
    }

    // Keys pressed as a hand presses them ("alt+F4"), to the window that has the focus.
    bool Keys(const QString& keys) const {
        QProcess hand;
        hand.setProcessEnvironment(Environment());
        hand.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
        return hand.waitForFinished(30000) && hand.exitCode() == 0;
    }

    // The window manager's message to a window whose close box was pressed.
    bool AskToClose(quint32 window) const {
        const xcb_atom_t protocols = Atom("WM_PROTOCOLS"), close = Atom("WM_DELETE_WINDOW");
        if (!protocols || !close) return false;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = close;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        return xcb_flush(connection_) > 0;
    }

    // The colour shown at a point of the screen, 0xRRGGBB; -1 when it cannot be read.
    long Pixel(QPoint at) const {
        const std::unique_ptr<xcb_get_image_reply_t, Free> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(at.x()), int16_t(at.y()), 1, 1,
                          ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < 3) return -1;
        const uint8_t* bgr = xcb_get_image_data(image.get());
        return long(bgr[2]) << 16 | long(bgr[1]) << 8 | long(bgr[0]);
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    xcb_atom_t Atom(const char* name) const {
        const std::unique_ptr<xcb_intern_atom_reply_t, Free> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    bool ManagerThere() const {
        const xcb_atom_t atom = Atom("_NET_SUPPORTING_WM_CHECK");
        if (!atom) return false;
        const std::unique_ptr<xcb_get_property_reply_t, Free> value(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
        return value && xcb_get_property_value_length(value.get()) > 0;
    }

    QStringList missing_;
    QString name_;
    QProcess server_, manager_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

}  // namespace testenv
