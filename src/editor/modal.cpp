/*
 * Runs the editor's dialogs and remembers which modal form is innermost. ShowModalForm saves the
 * outer form's name and window on its own stack, so dialogs can nest, and CloseModalForm reaches
 * the innermost alone. Modeless forms are found through the platform's register instead, except
 * under a test, where they take the modal path.
 */
#include "editor/modal.h"

#include <QDialog>
#include <QPointer>
#include <memory>

#include "drawing/feedback.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/windowrules.h"

namespace editor {

ModalForms modalForms;

namespace {
QString g_open;
QPointer<QDialog> g_window;
}  // namespace

void ShowModalForm(const QString& form, const std::function<QDialog*()>& makeWindow) {
    // The rubber band is view state: a dialog never opens over it.
    drawing::SuspendToolFeedback();
    const QString outer = g_open;
    QPointer<QDialog> outerWindow = g_window;
    g_open = form;
    if (!AnswerModalFormInTest(form)) {
        std::unique_ptr<QDialog> window(makeWindow());
        g_window = window.get();
        // Building the window may already have closed the form, which clears g_open; waiting would
        // then have nothing to end it.
        if (g_open == form) window->exec();
    }
    g_open = outer;
    g_window = outerWindow;
}

bool AnswerModalFormInTest(const QString& form) {
    if (modalForms.showWindows) return false;
    if (modalForms.answer) {
        modalForms.answer(form);
        return true;
    }
    if (platform::DialogScript* script = platform::ActiveDialogScript()) {
        script->seen.push_back({QStringLiteral("form"), form, QString(), platform::MsgButtons::Ok});
        ++script->unexpected;
        return true;
    }
    return false;
}

void CloseModalForm(const QString& form) {
    if (g_open != form) return;
    // Cleared first, so a second close of the same form does nothing.
    g_open.clear();
    if (g_window) g_window->done(0);
}

QString OpenModalForm() { return g_open; }

void ShowModelessForm(const QString& form, const std::function<QDialog*()>& makeWindow) {
    if (!modalForms.showWindows && (modalForms.answer || platform::ActiveDialogScript())) {
        ShowModalForm(form, makeWindow);
        return;
    }
    CloseModelessForm(form);
    platform::ShowWindow(makeWindow(), Qt::NonModal);
}

void CloseModelessForm(const QString& form) {
    if (g_open == form) {
        CloseModalForm(form);
        return;
    }
    // Its own buttons close it: the window goes once their handler has returned.
    if (QWidget* window = platform::FindBuiltForm(form)) {
        window->hide();
        // Unregistered at once, so the same form can be built anew while the old window still
        // awaits deletion.
        platform::UnregisterForm(form);
        window->deleteLater();
    }
}

}  // namespace editor
