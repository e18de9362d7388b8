/*
 * Passes modeless dialogs on to the editor's form functions, which open and close them by name.
 */
#include "dialogs/modeless.h"

#include "editor/modal.h"

namespace dialogs {

void ShowModeless(const QString& form, const std::function<QDialog*()>& makeWindow) {
    editor::ShowModelessForm(form, makeWindow);
}

void CloseModeless(const QString& form) { editor::CloseModelessForm(form); }

}  // namespace dialogs
