#include "platform/waiting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>
#include <memory>

#include "platform/clock.h"
#include "platform/pointer.h"

namespace platform {

namespace {

// How often a wait lets the window paint.
constexpr int64_t kPaintEveryMs = 20;

// Drops what the pupil does while a wait holds the window: input held back
// by the wait's painting turns comes in when it ends, and is taken by nobody.
// Only inside the wait's own turns of the event loop: a question asked inside
// a wait is answered as ever.
class InputHold final : public QObject {
public:
    bool holding = false;
    // Buttons pressed before the wait: their releases still go through.
    Qt::MouseButtons pressedBefore;
    // Buttons whose press was dropped: their releases go too.
    Qt::MouseButtons dropped;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!event->spontaneous()) return false;
        if (!holding) return AfterTheWait(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (qobject_cast<QWindow*>(watched)) NotePress(event, true);
            dropped |= static_cast<QMouseEvent*>(event)->button();
            return true;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (pressedBefore & button) {
                pressedBefore &= ~button;
                return false;
            }
            dropped &= ~button;
            return true;
        }
        case QEvent::ShortcutOverride:
            // Taken here, so that no menu or button shortcut fires for the key.
            event->accept();
            return true;
        case QEvent::Close:
            // The close box of a window that waits is not answered later either.
            event->ignore();
            return true;
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

private:
    // Whether the window's last two presses were dropped.
    bool lastDropped_ = false, beforeDropped_ = false;

    void NotePress(QEvent* event, bool droppedNow) {
        if (event->type() != QEvent::MouseButtonPress) return;
        beforeDropped_ = lastDropped_;
        lastDropped_ = droppedNow;
    }

    // The toolkit takes a press soon after a dropped one for the second of
    // a double click, and gives the window the double click only: the first
    // click after the wait is handed on as the plain press it is.
    bool AfterTheWait(QObject* watched, QEvent* event) {
        if (!qobject_cast<QWindow*>(watched)) return false;
        if (event->type() == QEvent::MouseButtonPress) NotePress(event, false);
        if (event->type() != QEvent::MouseButtonDblClick || !beforeDropped_) return false;
        beforeDropped_ = false;
        auto* m = static_cast<QMouseEvent*>(event);
        QMouseEvent press(QEvent::MouseButtonPress, m->position(), m->scenePosition(), m->globalPosition(),
                          m->button(), m->buttons(), m->modifiers(), m->pointingDevice());
        press.setTimestamp(m->timestamp());
        QCoreApplication::sendEvent(watched, &press);
        return true;
    }
};

struct State {
    int depth = 0;         // waits open, the outermost first
    int64_t start = 0;     // when the outermost began
    int64_t lastPaint = 0;
    QString heading;       // the outermost's sign; empty: it shows its own
    bool shown = false;    // the sign is up
    bool painting = false; // inside a painting turn
    std::unique_ptr<WaitPointer> pointer;
    WaitSign sign;
    InputHold* hold = nullptr;
};

State& state() {
    static State s;
    return s;
}

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One turn of the event loop with the pupil's input held: held back
// (`flags` without user input) or taken by nobody.
void Turn(QEventLoop::ProcessEventsFlags flags) {
    State& s = state();
    s.painting = true;
    s.hold->holding = true;
    QCoreApplication::processEvents(flags);
    s.hold->holding = false;
    s.painting = false;
}

void Paint() {
    Turn(QEventLoop::ExcludeUserInputEvents);
    state().lastPaint = MonotonicMs();
}

void ShowSign() {
    State& s = state();
    s.shown = true;
    if (!s.hold) {
        s.hold = new InputHold;
        s.hold->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s.hold);
    }
    s.hold->dropped = {};
    s.hold->pressedBefore =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::mouseButtons()
                                                                     : Qt::MouseButtons{};
    s.pointer = std::make_unique<WaitPointer>();
    if (!s.heading.isEmpty() && s.sign.show) s.sign.show(s.heading);
}

void EndSign() {
    State& s = state();
    if (!s.heading.isEmpty() && s.sign.hide) s.sign.hide();
    s.pointer.reset();
    // What came in meanwhile and was held back is taken now, by nobody.
    Turn(QEventLoop::AllEvents);
    s.shown = false;
}

}  // namespace

void SetWaitSign(WaitSign sign) { state().sign = std::move(sign); }

Waiting::Waiting(const QString& heading) {
    if (!OnWindowThread()) return;
    State& s = state();
    counted_ = true;
    if (s.depth++ > 0) return;
    s.start = MonotonicMs();
    s.heading = heading;
}

Waiting::~Waiting() {
    if (!counted_) return;
    State& s = state();
    // Still under way while the held input is dropped: no timer ticks in between.
    if (s.depth == 1 && s.shown) EndSign();
    --s.depth;
}

void KeepWindowPainting() {
    if (!OnWindowThread()) return;
    State& s = state();
    if (s.depth == 0 || s.painting) return;
    const int64_t now = MonotonicMs();
    if (now - s.start < kWaitSignAfterMs) return;
    if (!s.shown) {
        ShowSign();
    } else if (now - s.lastPaint < kPaintEveryMs) {
        return;
    }
    Paint();
}

bool WaitUnderWay() { return OnWindowThread() && state().depth > 0; }

}  // namespace platform
