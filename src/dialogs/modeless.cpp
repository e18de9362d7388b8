#include "dialogs/modeless.h"

#include <QDialog>

#include "editor/modal.h"
#include "platform/dialogs.h"
#include "platform/forms.h"

namespace dialogs {

void ShowModeless(const QString& form, const std::function<QDialog*()>& makeWindow) {
    if (editor::modalForms.answer || platform::ActiveDialogScript()) {
        editor::ShowModalForm(form, makeWindow);
        return;
    }
    CloseModeless(form);
    QDialog* window = makeWindow();
    window->setModal(false);
    window->show();
}

void CloseModeless(const QString& form) {
    if (editor::OpenModalForm() == form) {
        editor::CloseModalForm(form);
        return;
    }
    // Its own buttons close it: the window goes once their handler has returned.
    if (QWidget* window = platform::FindForm(form)) {
        window->hide();
        platform::UnregisterForm(form);
        window->deleteLater();
    }
}

}  // namespace dialogs
