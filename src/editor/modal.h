#pragma once
// The editor's dialogs (the colour dialog, the point size, the pause) are
// shown modal through here, the line style without waiting. The drag feedback comes off the
// canvas first. A test answers a form by installing `answer`, which calls the
// form's handlers as the user's clicks would; under scripted dialogs with no
// answer installed the form counts as unexpected.
#include <QString>
#include <functional>

class QDialog;

namespace editor {

struct ModalForms {
    std::function<void(const QString& form)> answer;
    // A test that works the real windows sets it: forms are shown and wait as
    // in the program while its messages still go to the script.
    bool showWindows = false;
};

extern ModalForms modalForms;

// Shows a form modal until a handler closes it. `makeWindow` builds its window.
void ShowModalForm(const QString& form, const std::function<QDialog*()>& makeWindow);
// Under a test, a form shown modal is answered by the test's `answer` or, with
// scripted dialogs, counted as unexpected; true when so handled.
bool AnswerModalFormInTest(const QString& form);
// Ends the modal form (its window closes; a test's answer simply returns).
void CloseModalForm(const QString& form);
// The form now shown modal, empty when none.
QString OpenModalForm();

// Shows a form without waiting: the other windows stay usable. A window of the
// same form already open is closed first. Under a test it is answered as a
// modal form is.
void ShowModelessForm(const QString& form, const std::function<QDialog*()>& makeWindow);
// Closes a form shown either way; its window goes once the running handler has returned.
void CloseModelessForm(const QString& form);

}  // namespace editor
