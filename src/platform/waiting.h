#pragma once
// A wait on the window's thread: for another machine (a lock it holds, a file
// the share keeps busy) or through a long step that cannot be left (unpacking
// a class file). Once it has lasted a moment the window shows that it waits
// (the wait pointer and the sign the shell installs) and goes on painting.
// Nothing else of the program runs meanwhile: user input is dropped as it
// comes (a key's release too, and the text an input method would make of
// it) and the forms' timers do not tick; what the pupil clicked or typed
// during the wait is never acted on afterwards. A wait that ends before
// the moment costs two clock reads.
// Only closes are kept. A close of the program (what the shell says ends
// it: the main window's close box or Alt+F4, a picker's, 終わり),
// however often pressed in one step, is answered once: once a wait has
// lasted long, the pupil is asked whether to stop waiting and end the
// program, since a share that stops answering holds a call, and its wait,
// for good. The question stands beside the wait, which goes on meanwhile:
// no step waits for its answer, so no lock stands any longer for it, and it
// goes when the wait ends. A close no wait answered is taken once the step
// is done with the window (after its waits and pauses and any box it ended
// with), as a close pressed then (the program's own question follows).
// Yes ends the program at once, as a crash would: no call is made and no
// thread waited for, since the call the wait waits for may never return.
// What is left (a lock, a listing, a temporary) is taken over as a crashed
// copy's is. Any other window's close box (a tool window's) is that
// window's own close, taken when the wait is over.
#include <QString>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace platform {

// How long a wait runs before it shows: its sign is up within half a second.
inline constexpr int64_t kWaitSignAfterMs = 400;

// How long a wait lasts before a close asked during it is answered.
inline constexpr int64_t kAskToEndAfterMs = 5000;

inline const QString kEndWhileWaitingQuestion = QStringLiteral(
    "フォルダからの返事を待っています。\n"
    "いま終了すると、保存しているとちゅうのものは、\n"
    "保存されないことがあります。\n"
    "待つのをやめて、きぽりんを終了しますか。");

// Whether what the pupil did during a wait asks to end the program: the
// close box of a window (`closing`: `target` is the window), or a press on a
// control (`target`). The shell says which; with none set, nothing does. A
// close box it does not count closes its own window.
using EndAskedTest = std::function<bool(const QWidget* target, bool closing)>;
void SetEndAskedDuringWait(EndAskedTest test);

// What the shell shows over the window while a wait lasts.
struct WaitSign {
    std::function<void(const QString& heading)> show;
    std::function<void()> hide;
    // A bar on the sign shown, as long as `done` of `total`.
    std::function<void(int done, int total)> progress;
};
void SetWaitSign(WaitSign sign);

// A wait for another machine, with the sign that tells so.
inline const QString kWaitingHeading = QStringLiteral("【順番を待っています。】");

// Where the file calls of a wait are made.
enum class Calls {
    Here,   // on the window's thread, which paints between them
    Aside,  // on a helper thread, the window painting while they last: a
            // step whose single call the share may hold for seconds. Its
            // whole pieces of work (a file read or written, a locked put)
            // go over at once (RunStep), other calls one by one
};

// Whose sign a wait shows.
enum class Sign {
    Own,        // its heading
    OfTheStep,  // a part of the step around it (a lock taken that nobody
                // holds, a file the share keeps busy a moment): that step's
                // sign, its heading only where no wait stands around it
};

// Marks a wait on the window's thread (elsewhere it does nothing); waits
// nest: the outermost one's time counts, and the innermost one's sign shows.
// Inside a wait every file call lets the window paint: a long step of many
// calls on a slow share shows itself like a wait. Inside a wait whose calls
// go aside, one call that lasts shows it too; each hand-over wakes a thread
// and costs a little (more on a loaded machine), so the short waits of every
// lock make their calls here, and a long step hands over whole pieces.
class Waiting {
public:
    // `heading` is the sign's heading; an empty one means the step shows its
    // own sign (a busy box of its own) and only the wait pointer is added.
    explicit Waiting(const QString& heading = kWaitingHeading, Calls calls = Calls::Here, Sign sign = Sign::Own);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    bool counted_ = false;
    bool aside_ = false;
    bool inStep_ = false;  // made inside a step on the helper thread
};

// Inside a wait: once it has lasted kWaitSignAfterMs, shows its sign and lets
// the window paint (a few times a second at most). Long steps call it often;
// outside a wait, and before the moment, it only reads the clock.
void KeepWindowPainting();

// How far the long step of the wait under way has come (a copy of a film):
// a bar on its sign, drawn also when the sign shows only later. Outside a
// wait it does nothing.
void ShowWaitProgress(qint64 done, qint64 total);

// Whether a wait runs on this thread now.
bool WaitUnderWay();

// Runs `step` whole on the helper thread when the window's thread asks it
// inside a wait whose calls go aside, the window painting while it lasts:
// its calls are handed over once, not one by one. Elsewhere (outside such a
// wait, during its painting turns, in a section that holds a lock of its
// own, on another thread) it runs right here. A step draws nothing and
// touches no window: a question it asks (through the dialogs) and the sign
// of a wait inside it go to the window's thread.
namespace detail {
// Whether a step asked here now goes to the helper thread.
bool StepGoesAside();
void HandStepAside(void (*run)(void*), void* step);
}  // namespace detail
template <typename Step>
void RunStep(Step&& step) {
    if (!detail::StepGoesAside()) {
        step();
        return;
    }
    // errno as the step left it, as after a call made here.
    struct Body {
        std::remove_reference_t<Step>& step;
        int error = 0;
    } body{step};
    detail::HandStepAside(
        [](void* b) {
            auto& body = *static_cast<Body*>(b);
            body.step();
            body.error = errno;
        },
        &body);
    errno = body.error;
}

// The same, of a step that only reads and looks at the file `path` (a
// Windows path or a local one, as the caller has it, no call made to find
// it) and others in its folder. Once the folder is known to lie on a disk of this machine the step
// runs right here, its calls letting the window paint between them: such a
// disk holds no call for seconds, and a hand-over costs two threads' wakes,
// more while other work keeps the cores busy. The first step there looks
// which it is, on the helper thread.
namespace detail {
// Whether the folder of `path` is known to lie on this machine's disks;
// nothing: not yet looked at.
std::optional<bool> FolderOnThisMachine(const QString& path);
void LookAtFolderOf(const QString& path);
// The calls of a step run on the window's thread inside a wait whose calls
// go aside are made right here while it stands.
class CallsHere {
public:
    CallsHere();
    ~CallsHere();
    CallsHere(const CallsHere&) = delete;
    CallsHere& operator=(const CallsHere&) = delete;
};
}  // namespace detail
template <typename Step>
void RunReadStep(const QString& path, Step&& step) {
    if (!detail::StepGoesAside()) {
        step();
        return;
    }
    const std::optional<bool> here = detail::FolderOnThisMachine(path);
    if (here && *here) {
        const detail::CallsHere calls;
        step();
        return;
    }
    RunStep([&] {
        step();
        const int error = errno;
        if (!here) detail::LookAtFolderOf(path);
        errno = error;
    });
}

// How many times work has been handed to the helper thread, a call or a
// step each (what a benchmark or test counts).
int64_t HandOvers();

// Inside a step handed to the helper: runs `work` on the window's thread and
// returns once it is done. Elsewhere it runs `work` right here.
void OnWindowsThread(const std::function<void()>& work);

// A section that holds a lock of its own across file calls: its calls do
// not let the window paint, since a paint might want that lock too.
class NoPaintingHere {
public:
    NoPaintingHere();
    ~NoPaintingHere();
    NoPaintingHere(const NoPaintingHere&) = delete;
    NoPaintingHere& operator=(const NoPaintingHere&) = delete;
};

// A pause of a step that lets the event loop run but leaves the pupil's
// input for later: a close kept from a wait is not taken inside it, since
// the step still runs.
class StepPause {
public:
    StepPause();
    ~StepPause();
    StepPause(const StepPause&) = delete;
    StepPause& operator=(const StepPause&) = delete;
};

// A question asked inside a wait: while it stands the wait shows nothing
// (what the pupil did before it is dropped first, not taken as its answer),
// and once answered the wait counts afresh.
class WaitAside {
public:
    WaitAside();
    ~WaitAside();
    WaitAside(const WaitAside&) = delete;
    WaitAside& operator=(const WaitAside&) = delete;

private:
    bool aside_ = false;
    bool holding_ = false;  // whether the turn it was asked in held the input
};

}  // namespace platform
