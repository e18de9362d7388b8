#include "platform/waiting.h"

#include <QAbstractEventDispatcher>
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/filesystem.h"
#include "platform/pointer.h"
#include "platform/processend.h"
#include "platform/stacking.h"
#include "platform/windowrules.h"

namespace platform {

namespace {

// How often a wait lets the window paint.
constexpr int64_t kPaintEveryMs = 20;

// What the pupil closed while a step ran, kept until the step is done with
// the window: a close of the program (asked about once a wait has lasted
// long, answered once however often pressed) and the close boxes of tool
// windows (each that window's own close).
struct EndAsking {
    EndAskedTest test;
    bool asked = false;     // a close of the program is kept, not yet answered
    bool standing = false;  // the question stands
    QPointer<QWidget> question;  // its box (none when a script answered it)
    // What asked: a window's close box, else the control pressed.
    QPointer<QWidget> target;
    bool closing = false;
    // Tool windows whose close box was pressed, the first first.
    QList<QPointer<QWidget>> ownCloses;
    // The modal window that stood when the first of them was kept (a picker
    // the step runs in): what is kept is taken beneath it, not after it.
    QPointer<QWidget> modalAtPress;
    bool takingSoon = false;  // a look whether to take them is due
};

EndAsking& ending() {
    static EndAsking e;
    return e;
}

// The window of a Qt window handle, among the program's windows.
QWidget* WidgetOf(const QWindow* handle) {
    if (!handle || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle) return w;
    return nullptr;
}

// Whether an event goes to the question's box, which answers as ever.
bool ToTheQuestion(const QObject* watched) {
    const QWidget* box = ending().question;
    if (!box) return false;
    if (const auto* w = qobject_cast<const QWidget*>(watched)) return w->window() == box;
    return watched == box->windowHandle();
}

// The modal window standing now, the question beside the wait aside.
QWidget* StandingModal() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    return modal == ending().question ? nullptr : modal;
}

// Whether a modal window other than the one closed stands over it now.
bool UnderAModalWindow(const QWidget* target) {
    const QWidget* modal = StandingModal();
    const QWidget* window = target->window();
    return modal && modal != window && !modal->isAncestorOf(window);
}

bool NothingKept() { return !ending().asked && ending().ownCloses.isEmpty(); }

// Notes a close among what the wait drops: the close box of the window
// `target`, or a press on the control `target`. What the shell counts as
// ending the program is kept once; any other close box is its window's own.
void NoteEndAsked(QWidget* target, bool closing) {
    EndAsking& e = ending();
    if (!e.test || !target) return;
    const bool ends = e.test(target, closing);
    // A tool window a modal one blocks takes no close, now as ever.
    if (!ends && (!closing || e.ownCloses.contains(target) || UnderAModalWindow(target))) return;
    if (ends && e.asked) return;
    if (NothingKept()) e.modalAtPress = StandingModal();
    if (!ends) {
        e.ownCloses << target;
        return;
    }
    e.asked = true;
    e.target = target;
    e.closing = closing;
}

// What a close or press event of the toolkit is aimed at: the window
// closed, or the control pressed.
QWidget* TargetOf(QObject* watched, QEvent* event) {
    const bool closing = event->type() == QEvent::Close;
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (const auto* window = qobject_cast<QWindow*>(watched)) {
        QWidget* top = WidgetOf(window);
        QWidget* at = top && !closing
                          ? top->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())
                          : nullptr;
        target = at ? at : top;
    }
    return target;
}

void NoteEndAsked(QObject* watched, QEvent* event) {
    NoteEndAsked(TargetOf(watched, event), event->type() == QEvent::Close);
}

// Whether a close or press that reaches the program after a wait repeats
// the close of the program kept from it (pressed again, or left queued by
// a pause of the step): it is answered once.
bool RepeatsKeptEnd(QObject* watched, QEvent* event) {
    const EndAsking& e = ending();
    const bool closing = event->type() == QEvent::Close;
    if (!e.asked || !e.test || (!closing && event->type() != QEvent::MouseButtonPress)) return false;
    QWidget* target = TargetOf(watched, event);
    return target && e.test(target, closing);
}

// The program's window of an X window.
QWidget* WidgetOfWindowId(quint32 id) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id) return w;
    return nullptr;
}

// Drops what the pupil does while a wait holds the window, as it comes in
// during the wait's painting turns: nothing of it is left queued for after
// the wait (a window system may keep held-back input where a last turn does
// not reach it, and hand it on later). Only inside the wait's own turns of
// the event loop: a question asked inside a wait is answered as ever.
class InputHold final : public QObject, public QAbstractNativeEventFilter {
public:
    bool holding = false;
    // Buttons pressed before the wait: their releases still go through.
    Qt::MouseButtons pressedBefore;
    // Buttons whose press was dropped: their releases go too.
    Qt::MouseButtons dropped;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!event->spontaneous()) return false;
        if (!holding) {
            if (!RepeatsKeptEnd(watched, event)) return AfterTheWait(watched, event);
            event->ignore();
            return true;
        }
        if (ToTheQuestion(watched)) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            NoteEndAsked(watched, event);
            [[fallthrough]];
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
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return DropKey(static_cast<QKeyEvent*>(event));
        case QEvent::ShortcutOverride:
            // Taken here, so that no menu or button shortcut fires for the key.
            event->accept();
            return true;
        case QEvent::Close:
            // Kept for when the step is done with the window.
            NoteEndAsked(watched, event);
            event->ignore();
            return true;
        case QEvent::MouseMove:
        case QEvent::Wheel:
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

    // On X the input method takes a key before it becomes an event of the
    // toolkit and commits its text later: a key of the wait is dropped as
    // the display hands it over, so the input method never sees it.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        // The X protocol's event: its type (the sent-event bit aside), then a key's code.
        const auto* bytes = static_cast<const quint8*>(message);
        const int type = bytes[0] & 0x7f;
        constexpr int kKeyPress = 2, kKeyRelease = 3, kClientMessage = 33;
        if (type == kClientMessage) return holding && DropClose(bytes);
        if (type != kKeyPress && type != kKeyRelease) return false;
        const int code = bytes[1];
        quint32 time = 0;
        std::memcpy(&time, bytes + 4, sizeof time);
        if (holding) {
            // The question beside the wait takes its keys as ever.
            quint32 window = 0;
            std::memcpy(&window, bytes + 12, sizeof window);
            const QWidget* box = ending().question;
            if (box && box->internalWinId() == window) return false;
            releasedAt_.remove(code);
            return DropKey(code, type == kKeyPress, false);
        }
        if (!droppedKeys_.contains(code)) return false;
        // A key pressed during the wait and still held: X repeats it by a
        // press with no release between, or by a release and a press at
        // one moment; a press at another moment after its release is new.
        if (type == kKeyRelease) {
            releasedAt_.insert(code, time);
            return true;
        }
        const auto released = releasedAt_.constFind(code);
        if (released == releasedAt_.cend() || *released == time) return true;
        droppedKeys_.remove(code);
        releasedAt_.remove(code);
        return false;
    }

private:
    // A window's close box or Alt+F4, which the window manager asks of the
    // window by a message: noted and dropped here, since the toolkit drops
    // it unseen on a window a modal one blocks (the main window under a
    // picker). The question beside the wait takes its own.
    static bool DropClose(const quint8* message) {
        // The message's format, window, kind and the protocol it asks.
        quint32 window = 0, kind = 0, protocol = 0;
        std::memcpy(&window, message + 4, sizeof window);
        std::memcpy(&kind, message + 8, sizeof kind);
        std::memcpy(&protocol, message + 12, sizeof protocol);
        if (message[1] != 32 || kind == 0 || kind != WindowSystemAtom("WM_PROTOCOLS") ||
            protocol != WindowSystemAtom("WM_DELETE_WINDOW"))
            return false;
        QWidget* target = WidgetOfWindowId(window);
        if (!target || target == ending().question) return false;
        NoteEndAsked(target, true);
        return true;
    }

    // Whether the window's last two presses were dropped.
    bool lastDropped_ = false, beforeDropped_ = false;
    // Keys whose press was dropped and that are not let up yet: the rest of
    // such a key (its repeats, its release) is dropped too, also after the
    // wait. Known by the key's code on the keyboard where there is one.
    QSet<int> droppedKeys_;
    // On X, when such a key was let up.
    QHash<int, quint32> releasedAt_;

    bool DropKey(const QKeyEvent* key) {
        const int code =
            key->nativeScanCode() != 0 ? int(key->nativeScanCode()) : key->key() | (1 << 30);
        return DropKey(code, key->type() == QEvent::KeyPress, key->isAutoRepeat());
    }

    // True when a key's press, repeat or release is taken by nobody: all of
    // a key pressed during the wait, up to its release, also after the wait;
    // the release of a key held down since before the wait goes through.
    bool DropKey(int code, bool press, bool repeat) {
        if (!press) {
            if (repeat) return holding || droppedKeys_.contains(code);
            return droppedKeys_.remove(code);
        }
        if (holding) {
            if (!repeat) droppedKeys_.insert(code);
            return true;
        }
        if (repeat) return droppedKeys_.contains(code);
        droppedKeys_.remove(code);  // pressed afresh: a release was missed
        return false;
    }

    void NotePress(QEvent* event, bool droppedNow) {
        if (event->type() != QEvent::MouseButtonPress) return;
        beforeDropped_ = lastDropped_;
        lastDropped_ = droppedNow;
    }

    // The toolkit takes a press soon after a dropped one for the second of
    // a double click, and gives the window the double click only: the first
    // click after the wait is handed on as the plain press it is.
    bool AfterTheWait(QObject* watched, QEvent* event) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return DropKey(static_cast<QKeyEvent*>(event));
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
    QStringList headings;  // each open wait's sign, the innermost last; empty: it shows its own
    QString showing;       // the sign on the screen; empty: none
    int done = 0, total = 0;  // the step's progress in thousandths; total 0: none told
    bool shown = false;    // the wait shows (the pointer, the sign)
    bool painting = false; // inside a painting turn
    // Whether the pass of the event loop under way is the wait's own, and
    // whether a pass of another (a step's pause, which leaves input for
    // later) ran since the wait's last one.
    bool ownPass = false, otherPass = true;
    std::unique_ptr<WaitPointer> pointer;
    WaitSign sign;
    InputHold* hold = nullptr;
};

State& state() {
    static State s;
    return s;
}

// The signs of the waits inside a step on the helper thread, the innermost
// last, and the step's progress not yet drawn: the window's thread shows them.
std::mutex g_stepMutex;
QStringList g_stepHeadings;
bool g_stepProgressTold = false;
qint64 g_stepDone = 0, g_stepTotal = 0;

// Sections of this thread that hold a lock across file calls.
thread_local int t_noPainting = 0;
// Set on the helper thread while it makes a call for a wait.
thread_local bool t_callForWait = false;
// The waits open on this thread whose calls go aside: the window's, the only
// one that counts them.
thread_local int t_asideWaits = 0;

// Steps of this thread whose calls are made here (on this machine's disks).
thread_local int t_callsHere = 0;

// Whether the window's thread makes its file calls aside now: inside a wait,
// outside its painting turns, the sections that hold a lock and the steps
// on this machine's disks.
void CallsAsideWhenWaiting() {
    sys::detail::t_callsAside =
        t_asideWaits > 0 && !state().painting && t_noPainting == 0 && t_callsHere == 0;
    sys::detail::g_callsAside.store(t_asideWaits > 0, std::memory_order_relaxed);
}

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One turn of the event loop, what the pupil does taken by nobody. A turn
// inside another (a question asked during one) leaves the outer turn as it
// found it: still painting, its calls made here, its input held.
void Turn() {
    State& s = state();
    const bool wasPainting = std::exchange(s.painting, true);
    if (sys::detail::g_callsAside.load(std::memory_order_relaxed)) CallsAsideWhenWaiting();
    const bool wasHolding = std::exchange(s.hold->holding, true);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The second pass takes what the first read from the display and queued.
    for (int pass = 0; pass < 2; ++pass) {
        // The toolkit's loop takes the display's input only when woken for
        // it, and a pass that left input for later (a step's pause inside
        // the wait) used the wake up: unwoken, a close would wait for the
        // next input of any kind, often after the wait. Woken only then,
        // the loop costs no more than it did before.
        if (std::exchange(s.otherPass, false) && dispatcher) dispatcher->wakeUp();
        s.ownPass = true;
        QCoreApplication::processEvents();
        s.ownPass = false;
    }
    s.hold->holding = wasHolding;
    s.painting = wasPainting;
    if (sys::detail::g_callsAside.load(std::memory_order_relaxed)) CallsAsideWhenWaiting();
}

// A pass of the event loop begins.
void NotePass() {
    State& s = state();
    if (!std::exchange(s.ownPass, false)) s.otherPass = true;
}

void Paint() {
    Turn();
    state().lastPaint = MonotonicMs();
}

// Puts up the sign of `heading` in place of the one shown; empty takes it down.
// The sign does not stand over the question to end the program.
void ShowHeading(const QString& wanted) {
    State& s = state();
    const QString heading = ending().standing ? QString() : wanted;
    if (heading == s.showing) return;
    if (heading.isEmpty()) {
        if (s.sign.hide) s.sign.hide();
    } else if (s.sign.show) {
        s.sign.show(heading);
        if (s.total > 0 && s.sign.progress) s.sign.progress(s.done, s.total);
    }
    s.showing = heading;
}

// The sign the open waits show: the innermost one's, unless a wait around
// it shows a sign of its own (a busy box with its bar) that the innermost
// would cover: one sign at a time.
QString ShownHeading() {
    const State& s = state();
    for (const QString& heading : s.headings)
        if (heading.isEmpty()) return heading;
    return s.headings.isEmpty() ? QString() : s.headings.last();
}

// The same with the waits inside a step on the helper thread, which are
// innermost.
QString CurrentHeading() {
    const QString shown = ShownHeading();
    if (shown.isEmpty()) return shown;
    const std::lock_guard<std::mutex> lock(g_stepMutex);
    return g_stepHeadings.isEmpty() ? shown : g_stepHeadings.last();
}

void ShowSign() {
    State& s = state();
    s.shown = true;
    if (!s.hold) {
        s.hold = new InputHold;
        s.hold->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(s.hold);
        QCoreApplication::instance()->installNativeEventFilter(s.hold);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, s.hold, NotePass);
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, s.hold, NotePass);
        }
    }
    s.hold->dropped = {};
    s.hold->pressedBefore =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::mouseButtons()
                                                                     : Qt::MouseButtons{};
    if (!ending().standing) s.pointer = std::make_unique<WaitPointer>();
    ShowHeading(CurrentHeading());
}

void EndSign() {
    State& s = state();
    ShowHeading(QString());
    s.pointer.reset();
    // What came in since the last turn is taken now, by nobody.
    Turn();
    s.shown = false;
}

void Answered(MsgAnswer answer) {
    // Whatever the call the wait waits for may hold: no destructor runs that
    // waits for the thread in it.
    if (answer == MsgAnswer::Yes) EndProcess(0);
    EndAsking& e = ending();
    if (!e.standing) return;
    e.standing = e.asked = false;
    e.question = e.target = nullptr;
    State& s = state();
    // Another close is answered once the wait has lasted long again.
    s.start = MonotonicMs();
    if (s.depth == 0 || !s.shown) return;
    s.pointer = std::make_unique<WaitPointer>();
    ShowHeading(CurrentHeading());
}

void AskToEnd() {
    State& s = state();
    EndAsking& e = ending();
    e.standing = true;
    ShowHeading(QString());
    s.pointer.reset();
    QWidget* box = AskBeside(kEndWhileWaitingQuestion, MsgButtons::YesNo, QStringLiteral("きぽりん"), MsgIcon::Question,
                             MsgDefault::Second, MsgLetters::Ignore, Answered);
    if (e.standing) e.question = box;
}

// How often what is kept for a window under a modal one looks again.
constexpr int kCloseKeptLookMs = 100;

// Pauses of a step that let the event loop run (not the pupil's input).
thread_local int t_stepPauses = 0;

// Whether a modal window that came since the close was pressed (a box the
// step ended with) stands over `target`: the close waits until it goes. One
// that stood then (a picker the step ran in) does not hold it back.
bool UnderANewModalWindow(const QWidget* target) {
    return UnderAModalWindow(target) && StandingModal() != ending().modalAtPress;
}

void TakeKept();

void LookSoon(int afterMs) {
    EndAsking& e = ending();
    if (std::exchange(e.takingSoon, true)) return;
    QTimer::singleShot(afterMs, QCoreApplication::instance(), TakeKept);
}

// What the pupil closed during a step, taken once the step is done with the
// window, as a close pressed then: not inside a wait (that wait keeps it) or
// a pause of the step, nor beneath a box that came since. A tool window's
// close closes it; the close of the program goes to its window, once.
void TakeKept() {
    EndAsking& e = ending();
    e.takingSoon = false;
    if (state().depth > 0) return;  // taken when that wait ends
    if (t_stepPauses > 0) {
        LookSoon(kCloseKeptLookMs);
        return;
    }
    const QList<QPointer<QWidget>> closes = std::exchange(e.ownCloses, {});
    for (const QPointer<QWidget>& window : closes) {
        if (!window) continue;
        if (UnderANewModalWindow(window))
            e.ownCloses << window;
        else
            CloseAsItsCloseBox(window);
    }
    if (e.asked && (!e.target || !UnderANewModalWindow(e.target))) {
        e.asked = false;
        QWidget* target = std::exchange(e.target, nullptr);
        if (e.closing) {
            CloseAsItsCloseBox(target);
        } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            button->click();
        }
    }
    if (!NothingKept()) LookSoon(kCloseKeptLookMs);
}

// The wait is over: its question goes, and what was closed during it and
// not answered is taken once the step is done with the window.
void Withdraw() {
    EndAsking& e = ending();
    if (e.standing) {
        e.standing = false;
        if (QWidget* box = e.question) {
            box->hide();
            box->deleteLater();
        }
        e.question = nullptr;
    }
    if (!NothingKept()) LookSoon(0);
}

}  // namespace

void SetWaitSign(WaitSign sign) { state().sign = std::move(sign); }

void SetEndAskedDuringWait(EndAskedTest test) { ending().test = std::move(test); }

Waiting::Waiting(const QString& heading, Calls calls, Sign sign) {
    const bool ofTheStep = sign == Sign::OfTheStep;
    if (!OnWindowThread()) {
        // Inside a step on the helper thread: the window shows its sign.
        if (t_callForWait) {
            const std::lock_guard<std::mutex> lock(g_stepMutex);
            if (ofTheStep && g_stepHeadings.isEmpty()) return;
            g_stepHeadings << (ofTheStep ? g_stepHeadings.last() : heading);
            inStep_ = true;
        }
        return;
    }
    State& s = state();
    counted_ = true;
    aside_ = calls == Calls::Aside;
    s.headings << (ofTheStep && !s.headings.isEmpty() ? s.headings.last() : heading);
    const bool inner = s.depth++ > 0;
    if (aside_) {
        ++t_asideWaits;
        CallsAsideWhenWaiting();
    }
    if (inner) {
        // A wait inside a long step shows its own sign while it lasts.
        if (s.shown) ShowHeading(CurrentHeading());
        return;
    }
    s.start = MonotonicMs();
    s.done = s.total = 0;
}

Waiting::~Waiting() {
    if (inStep_) {
        const std::lock_guard<std::mutex> lock(g_stepMutex);
        g_stepHeadings.removeLast();
        return;
    }
    if (!counted_) return;
    State& s = state();
    // Still under way while the held input is dropped: no timer ticks in
    // between. A close among that input is taken after the wait too.
    if (s.depth == 1 && s.shown) EndSign();
    if (s.depth == 1) Withdraw();
    s.headings.removeLast();
    --s.depth;
    if (aside_) {
        --t_asideWaits;
        CallsAsideWhenWaiting();
    }
    if (s.depth > 0 && s.shown) ShowHeading(CurrentHeading());
}

StepPause::StepPause() { ++t_stepPauses; }
StepPause::~StepPause() { --t_stepPauses; }

NoPaintingHere::NoPaintingHere() {
    if (++t_noPainting == 1 && sys::detail::g_callsAside.load(std::memory_order_relaxed))
        sys::detail::t_callsAside = false;
}
NoPaintingHere::~NoPaintingHere() {
    if (--t_noPainting == 0 && t_asideWaits > 0) CallsAsideWhenWaiting();
}

void KeepWindowPainting() {
    if (t_noPainting > 0 || !OnWindowThread()) return;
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
    const EndAsking& e = ending();
    if (e.asked && !e.standing && MonotonicMs() - s.start >= kAskToEndAfterMs) AskToEnd();
}

void ShowWaitProgress(qint64 done, qint64 total) {
    if (total <= 0) return;
    if (!OnWindowThread()) {
        // From a step on the helper thread: drawn at the window's next turn.
        if (t_callForWait) {
            const std::lock_guard<std::mutex> lock(g_stepMutex);
            g_stepProgressTold = true;
            g_stepDone = done;
            g_stepTotal = total;
        }
        return;
    }
    State& s = state();
    if (s.depth == 0) return;
    constexpr int kSteps = 1000;
    const int now = int(std::clamp<qint64>(done, 0, total) * kSteps / total);
    if (s.total == kSteps && now == s.done) return;
    s.total = kSteps;
    s.done = now;
    if (!s.showing.isEmpty() && s.sign.progress) s.sign.progress(s.done, s.total);
}

bool WaitUnderWay() { return t_callForWait || (OnWindowThread() && state().depth > 0); }

WaitAside::WaitAside() {
    if (!OnWindowThread()) return;
    State& s = state();
    if (s.depth == 0) return;
    aside_ = true;
    if (s.shown) EndSign();
    // Asked during a painting turn, the question still takes its answer.
    if (s.hold) holding_ = std::exchange(s.hold->holding, false);
}

WaitAside::~WaitAside() {
    if (!aside_) return;
    State& s = state();
    s.start = MonotonicMs();
    if (s.hold) s.hold->holding = holding_;
}

namespace {

// The thread that makes the file calls of the window's waits, one at a
// time, while the window waits for each and paints. It lives as long as
// the program.
class CallHelper {
public:
    ~CallHelper() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void Run(void (*run)(void*), void* context) {
        // A child forked from the program has no such thread, and may hold
        // the copy of a lock the thread held: it makes its calls itself.
        const pid_t owner = owner_.load(std::memory_order_acquire);
        if (owner != 0 && owner != ::getpid()) {
            run(context);
            return;
        }
        Job job{run, context};
        bool handedOver = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // A call of a turn that paints while another call waits here (a
            // question asked meanwhile) is made right here: the helper
            // answers only the call it was handed.
            if (!busy_) {
                if (!thread_.joinable()) {
                    thread_ = std::thread([this] { Serve(); });
                    owner_.store(::getpid(), std::memory_order_release);
                }
                busy_ = handedOver = true;
                pending_ = &job;
            }
        }
        if (!handedOver) {
            run(context);
            return;
        }
        handOvers_.fetch_add(1, std::memory_order_relaxed);
        work_.notify_one();
        std::unique_lock<std::mutex> lock(mutex_);
        const auto paintEvery = std::chrono::milliseconds(kPaintEveryMs);
        for (;;) {
            doneCv_.wait_for(lock, paintEvery, [this, &job] { return job.done || asked_; });
            if (Request* request = std::exchange(asked_, nullptr)) {
                lock.unlock();
                request->work();
                lock.lock();
                request->done = true;
                answered_.notify_one();
                continue;
            }
            if (job.done) break;
            lock.unlock();
            ShowWhatTheStepTold();
            KeepWindowPainting();
            lock.lock();
        }
        busy_ = false;
        lock.unlock();
        ShowWhatTheStepTold();
    }

    int64_t HandOvers() const { return handOvers_.load(std::memory_order_relaxed); }

    // On the helper thread, inside a job: runs `work` on the thread that
    // waits for the job, which is the window's.
    void Ask(const std::function<void()>& work) {
        // A child forked inside a step has no thread waiting for it.
        if (owner_.load(std::memory_order_acquire) != ::getpid()) {
            work();
            return;
        }
        Request request{work};
        std::unique_lock<std::mutex> lock(mutex_);
        asked_ = &request;
        doneCv_.notify_one();
        answered_.wait(lock, [&request] { return request.done; });
    }

private:
    struct Job {
        void (*run)(void*);
        void* context;
        bool done = false;
    };

    struct Request {
        const std::function<void()>& work;
        bool done = false;
    };

    // What a step told from the helper thread: the sign of a wait inside
    // it, how far it has come.
    static void ShowWhatTheStepTold() {
        State& s = state();
        if (s.shown && s.depth > 0) ShowHeading(CurrentHeading());
        qint64 done = 0, total = 0;
        {
            const std::lock_guard<std::mutex> lock(g_stepMutex);
            if (!std::exchange(g_stepProgressTold, false)) return;
            done = g_stepDone;
            total = g_stepTotal;
        }
        ShowWaitProgress(done, total);
    }

    void Serve() {
        t_callForWait = true;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || pending_; });
            if (stop_) return;
            Job* job = std::exchange(pending_, nullptr);
            lock.unlock();
            job->run(job->context);
            lock.lock();
            job->done = true;
            doneCv_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, doneCv_, answered_;
    Request* asked_ = nullptr;      // asked of the window's thread by the job under way
    std::atomic<int64_t> handOvers_ = 0;
    std::thread thread_;
    std::atomic<pid_t> owner_ = 0;  // the process the thread runs in
    Job* pending_ = nullptr;        // handed over, not yet taken
    bool busy_ = false;             // a hand-over under way, until its caller has the answer
    bool stop_ = false;
};

CallHelper& Helper() {
    static CallHelper helper;
    return helper;
}
}  // namespace

namespace sys::detail {

constinit thread_local bool t_callsAside = false;
std::atomic<bool> g_callsAside = false;

void RunAside(void (*run)(void*), void* context) {
    // Paints first when it is time, as between any two calls of a wait.
    KeepWindowPainting();
    Helper().Run(run, context);
}

}  // namespace sys::detail

namespace detail {

bool StepGoesAside() {
    return sys::detail::g_callsAside.load(std::memory_order_relaxed) && sys::detail::t_callsAside &&
           OnWindowThread();
}

void HandStepAside(void (*run)(void*), void* step) { sys::detail::RunAside(run, step); }

namespace {
QString FolderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut > 0 ? path.left(cut) : path;
}
}  // namespace

std::optional<bool> FolderOnThisMachine(const QString& path) {
    return KnownOnThisMachinesDisks(FolderOf(path));
}

void LookAtFolderOf(const QString& path) { LookWhetherOnThisMachinesDisks(FolderOf(path)); }

CallsHere::CallsHere() {
    if (t_callsHere++ == 0) sys::detail::t_callsAside = false;
}

CallsHere::~CallsHere() {
    if (--t_callsHere == 0 && t_asideWaits > 0) CallsAsideWhenWaiting();
}

}  // namespace detail

int64_t HandOvers() { return Helper().HandOvers(); }

void OnWindowsThread(const std::function<void()>& work) {
    if (t_callForWait) {
        Helper().Ask(work);
        return;
    }
    work();
}

}  // namespace platform
