#include "platform/clickguard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

bool IsClick(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease;
}

// Two presses at one place, as the desktop pairs them into a double click.
bool SamePlace(QPoint a, QPoint b) {
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return qAbs(a.x() - b.x()) <= d && qAbs(a.y() - b.y()) <= d;
}

}  // namespace

bool ClickGuard::Swallow(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!event->spontaneous() || (!IsClick(type) && type != QEvent::MouseMove)) return false;
    if (!receiver->isWidgetType() && !qobject_cast<QWindow*>(receiver)) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const quint64 time = mouse->timestamp();
    // The rest of a click whose press nobody took: its moves and its release.
    if (held_ != Qt::NoButton && type != QEvent::MouseButtonPress) {
        if (type == QEvent::MouseButtonRelease) held_ &= ~mouse->button();
        return true;
    }
    if (type == QEvent::MouseMove) return false;
    // Counted from the closing click only: a swallowed press does not lengthen it.
    const quint64 doubleClick = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool guarding = armed_ && time >= closingClick_ && time - closingClick_ <= doubleClick;
    const QPoint at = mouse->globalPosition().toPoint();
    if (type != QEvent::MouseButtonRelease && guarding && area_.contains(at)) {
        const bool secondOfANewDoubleClick = droppedAim_ && time >= droppedTime_ &&
                                             time - droppedTime_ <= doubleClick &&
                                             SamePlace(at, droppedAt_);
        if (!secondOfANewDoubleClick) {
            held_ |= mouse->button();
            if (type == QEvent::MouseButtonPress) {
                droppedAim_ = !SamePlace(at, closingAt_);
                droppedTime_ = time;
                droppedAt_ = at;
            }
            return true;
        }
        armed_ = false;  // the pupil works on what stood beneath
    }
    if (!guarding) armed_ = false;
    if (type == QEvent::MouseButtonPress)
        held_ = Qt::NoButton;  // a press that is taken starts afresh
    lastClick_ = time;
    lastClickAt_ = at;
    clickAtWork_ = true;
    return false;
}

void ClickGuard::WindowHidden(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    // A window no click reaches (the wait's sign) closes under no click.
    if (!clickAtWork_ || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        window->windowFlags().testFlag(Qt::WindowTransparentForInput))
        return;
    // Windows that close on the same click (a question and the window that asked it) add up.
    if (!armed_ || closingClick_ != lastClick_) area_ = QRect();
    area_ |= window->frameGeometry();
    closingClick_ = lastClick_;
    closingAt_ = lastClickAt_;
    droppedAim_ = false;
    armed_ = true;
}

void ClickGuard::Idle() { clickAtWork_ = false; }

}  // namespace platform
