#pragma once
// A dialog shown without blocking: the main window stays usable while it is
// open. Under a test's answer or script it goes through the modal forms, so
// the test drives its handlers as it does any other dialog's.
#include <QString>
#include <functional>

class QDialog;

namespace dialogs {

void ShowModeless(const QString& form, const std::function<QDialog*()>& makeWindow);
// Closes it (its window is deleted once its handler has returned).
void CloseModeless(const QString& form);

}  // namespace dialogs
