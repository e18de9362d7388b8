#pragma once
// What every window of a form obeys, enforced once for all of them by a filter
// on the application:
// - its close box and Escape act as its キャンセル (so no window traps its
//   user, whatever the window manager draws on it);
// - its modality is set before it is shown, and a window that hides leaves
//   Qt's list of modal windows: a hidden window left on that list blocks every
//   other window while nothing can be seen to close;
// - Escape while text is being composed in the input method ends only the
//   composition, never the window.
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

#include "platform/dialogs.h"

class QWidget;

namespace platform {

// Shows a window with this modality. A window already shown with another one
// is hidden first: Qt takes a window's modality into account only when it is
// shown and hidden.
void ShowWindow(QWidget* window, Qt::WindowModality modality);

// What the close box and Escape do on a form's window, when its キャンセル
// button does not say it: a window without such a button and without a
// handler is hidden (a dialog that waits is ended).
void SetFormCancel(const QString& formName, std::function<void()> cancel);
// The same, as a click on the first of these buttons of the form that is
// shown and enabled (a window whose way out is not captioned キャンセル).
void SetFormCancelButtons(const QString& formName, const QStringList& buttonNames);
// Asks before what the pupil typed is thrown away, with はい and いいえ: true on
// はい. Enter (unless `enter` says otherwise) and Escape on the question are
// いいえ and keep the text; no plain letter answers it, only a click or Alt+Y
// is はい.
bool AskToDiscard(const QString& question, MsgDefault enter = MsgDefault::Second);
// Text still being composed in the input method (not yet confirmed) in a
// widget of this window is confirmed into the widget, so that it counts as
// typed: the input method is asked to commit it, and what it leaves is
// committed here. True when there was such text.
bool CommitComposition(QWidget* window);
// The close box and Escape (for SetFormCancel) of a window whose キャンセル
// throws away what the pupil typed: while `typed` says there is such text,
// `question` is asked first and only はい goes on to `cancel`; with nothing
// typed they are `cancel`.
std::function<void()> AskingCancel(const QString& question, std::function<bool()> typed,
                                   std::function<void()> cancel);
// A window that keeps its own close box and keys (the main window and the
// toolbox, whose close boxes have their own meaning; the screen lock).
void KeepOwnClose(const QString& formName);
// Does what Escape does on the form's window (nothing when it is not built).
// Text being composed in it is confirmed first, so that a question about
// typed text sees it.
void CancelForm(const QString& formName);

// Does what the close box of `window` does (as the window manager asks it):
// a form's cancel, else the window's own close.
void CloseAsItsCloseBox(QWidget* window);

// Installs the filter on the application; once, before the first window.
void InstallWindowRules();

}  // namespace platform
