#pragma once
// Message boxes, input boxes and beeps all pass through here, so that tests
// can answer them from a script and check every text the user would see.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };
// The button that Enter presses: the first, or the second (いいえ of a
// question whose はい throws work away).
enum class MsgDefault { First, Second };
// Whether a plain letter answers, as the underlined letter of a button does
// (はい(Y)). A question whose はい throws work away ignores it: a pupil who
// types on after a stray Escape would answer はい with the first letter of
// the next word. A click or Alt with the letter still answers.
enum class MsgLetters { Answer, Ignore };

MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 const QString& title = QString(), MsgIcon icon = MsgIcon::None,
                 MsgDefault defaultButton = MsgDefault::First,
                 MsgLetters letters = MsgLetters::Answer);
// A question asked beside a step that goes on meanwhile (a wait that may end
// by itself): shown without waiting for its answer, which `answered` gets
// when the pupil gives it (a script answers at once, and null is returned).
// Otherwise the box is returned: deleting it takes the question down
// unanswered.
QWidget* AskBeside(const QString& text, MsgButtons buttons, const QString& title, MsgIcon icon,
                   MsgDefault defaultButton, MsgLetters letters, const std::function<void(MsgAnswer)>& answered);
// Returns the typed text; empty when cancelled. Before a changed text is
// thrown away by キャンセル, Escape or the close box, kDiscardInputQuestion is
// asked (いいえ keeps the box).
inline const QString kDiscardInputQuestion = QStringLiteral("入れた文字を取り消して、とじますか。");
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
// The same, with a check that OK must pass: one that refuses says why itself
// and returns false, and the box stays open with what was typed. A script's
// refused answer is followed by its next one, typed into the same box.
using InputCheck = std::function<bool(const QString& typed)>;
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 const InputCheck& accept);
void Beep();

// `characters` as a message box shows them after `lead` on its first line,
// each one that the box's font shows nothing of (no glyph, a blank one, or
// one drawn outside the line, as the IPA fonts draw ‾) followed by its code,
// "‾（U+203E）": a box naming characters names each in a form that is seen.
// Each is named once, and only as many as leave the box room on the screen
// (a third of its height, about half its width); "…" follows when more were
// left out.
QString ShownCharacters(const QString& lead, const QString& characters);
// `names` (of files, of pupils) joined by `separator`, as a message box lists
// them: only as many as leave the box room on the screen, the first at
// least, "ほか N 個" (`counter`) following the last separator when N more were
// left out; a name wider than the box is cut inside, "…" in its middle. The
// `lists` such lists of one box share the room that characters named take,
// a third of its height.
QString ShownNames(const QStringList& names, const QString& separator, int lists = 1,
                   const QString& counter = QStringLiteral("個"));

// The width a window needs for its whole title in a window manager's title
// bar. Window managers such as openbox keep the window icon and the minimise,
// maximise and close boxes whatever the window asks, and set the title small
// and bold in what is left; a narrow window is widened rather than have its
// title cut.
int TitleFitWidth(const QString& title);

// What a script saw.
struct DialogRecord {
    QString kind;  // "msg", "input", "beep"
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgDefault defaultButton = MsgDefault::First;
    MsgLetters letters = MsgLetters::Answer;
};

// A test script: answers in order. An unexpected dialog (no answer left)
// is recorded and answered with `fallback`; tests check `unexpected`.
struct DialogScript {
    std::deque<MsgAnswer> answers;
    std::deque<QString> inputs;
    MsgAnswer fallback = MsgAnswer::Cancel;
    std::vector<DialogRecord> seen;
    int unexpected = 0;
    int beeps = 0;
    // Run as a message box shows, before it is answered: what someone does
    // while it stands.
    std::function<void(const DialogRecord&)> whileShown;

    QStringList Texts() const;
};

// Installs a script for the life of the guard.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    DialogScript& script() { return script_; }
    DialogScript* operator->() { return &script_; }

private:
    DialogScript script_;
    DialogScript* previous_;
};

// The active script, or null when real dialogs are shown.
DialogScript* ActiveDialogScript();

// Tests show no real box: with a guard set, a box that no script answers is
// reported to it (its kind, "msg", "input" or "file", and its text) and
// answered as closed, instead of waiting for a hand that never comes.
using UnscriptedDialogGuard = std::function<void(const QString& kind, const QString& text)>;
// Returns the guard it replaces.
UnscriptedDialogGuard SetUnscriptedDialogGuard(UnscriptedDialogGuard guard);
// True when a guard is set; it has been told of the box.
bool GuardUnscriptedDialog(const QString& kind, const QString& text);

}  // namespace platform
