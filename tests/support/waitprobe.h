#pragma once
// Watching a wait of the program from inside, and making the pupil's moves
// during it. A timer that fires at every turn of the event loop notes what
// the window showed then (the wait pointer, paints), on the program's clock,
// so a fake clock gives the moments; the pupil's clicks and keys are queued
// as the window system queues them, so that a program that holds them back
// meets them when it next takes input.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/picturebox.h"

namespace testenv {

// A click at a point of a widget, queued as the window system queues one.
inline void QueueClick(QWidget* widget, QPoint at) {
    QWindow* window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), at);
    const QPointF global = widget->mapToGlobal(at);
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::LeftButton,
                                                       Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Delivery>(window, local, global, Qt::NoButton,
                                                       Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The close box of a window, clicked: the window manager's close, queued the same way.
inline void QueueClose(QWidget* window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window->windowHandle());
}

// A key typed into a window, queued the same way.
inline void QueueKey(QWidget* window, int key, const QString& text) {
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<Delivery>(window->windowHandle(), type, key,
                                                         Qt::NoModifier, text);
}

// One key event of a window, queued the same way: a press or a release, or
// a repeat of a key held down.
inline void QueueKeyEvent(QWidget* window, QEvent::Type type, int key, bool repeat = false) {
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleKeyEvent<Delivery>(window->windowHandle(), type, key,
                                                     Qt::NoModifier, QString(), repeat);
}

// The busy box laid over a window while the program waits: a picture box of
// the window filled with the box's yellow; null when none shows.
inline QWidget* WaitBoxOver(QWidget* window) {
    for (auto* box : window->findChildren<platform::PictureBox*>()) {
        if (!box->isVisible() || !box->canvas() || box->objectName() != QString()) continue;
        if (box->canvas()->Point(8, 8) == platform::RGB(255, 255, 96)) return box;
    }
    return nullptr;
}

// The busy box shown as a window of its own, where the program waits before
// any window of it stands; null when none shows.
inline QWidget* WaitBoxOnItsOwn() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<platform::PictureBox*>(w);
        if (box && !box->parentWidget() && box->isVisible() && box->canvas() &&
            box->canvas()->Point(8, 8) == platform::RGB(255, 255, 96))
            return box;
    }
    return nullptr;
}

// Turns the event loop until `done` holds, a few hundred turns at most.
inline bool Eventually(const std::function<bool()>& done) {
    for (int turn = 0; turn < 400; ++turn) {
        QCoreApplication::processEvents();
        if (done()) return true;
        QThread::msleep(2);
    }
    return false;
}

class WaitProbe : public QObject {
public:
    // `whileWaiting` runs at the first turn of the loop once the wait shows
    // (the pointer is the wait pointer): where a test makes the pupil's moves.
    explicit WaitProbe(QWidget* painted, std::function<void()> whileWaiting = {})
        : painted_(painted), whileWaiting_(std::move(whileWaiting)) {
        start_ = platform::MonotonicMs();
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(0);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WaitProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The loop's turns seen since the start, and those while the wait showed.
    int turns = 0;
    int turnsShown = 0;
    // When (since the start) the wait pointer was first seen; -1 never.
    int64_t shownAt = -1;
    // Paints of the watched window's widgets once the wait showed.
    int paintsShown = 0;

    static bool WaitPointerUp() {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }
    void Stop() { timer_.stop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && shownAt >= 0 && WaitPointerUp() && watched->isWidgetType() &&
            painted_ && static_cast<QWidget*>(watched)->window() == painted_->window())
            ++paintsShown;
        return false;
    }

private:
    void Tick() {
        ++turns;
        if (!WaitPointerUp()) return;
        ++turnsShown;
        if (shownAt < 0) {
            shownAt = platform::MonotonicMs() - start_;
            if (whileWaiting_) whileWaiting_();
        }
        // Something to paint at every turn, as a window uncovered meanwhile has.
        if (painted_) painted_->update();
    }

    QTimer timer_;
    QWidget* painted_;
    std::function<void()> whileWaiting_;
    int64_t start_ = 0;
};

}  // namespace testenv
