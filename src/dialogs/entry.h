#pragma once
// What every dialog does with typed text: characters the card file cannot
// hold are refused at entry, text bound for a quoted field loses the quote
// and comma that would end or split it, and a typed name that becomes a file
// name is one plain name.
#include <QString>
#include <functional>
#include <span>

#include "editor/entrycheck.h"
#include "platform/formbuilder.h"

class QDialog;

namespace dialogs {

// The refusal of characters CP932 cannot write, and "'" made "’": the
// editor's own checks, the same for every box that feeds the card.
using editor::QuoteSafe;
using editor::RefuseUnsavedText;
// And "," becomes "，", so a comma-separated field cannot split.
QString FieldSafe(QString text);

// One plain file name a user may type: no folder, drive or wildcard
// characters, not "." or "..", not blank.
bool IsTypedFileName(const QString& name);
// A title made fit to stand inside a file name: each character a file name
// cannot hold becomes "_".
QString FileNamePart(QString title);

// Defines a form's name and the names of its table of controls, so code may
// address them before the window exists.
void DefineForm(const QString& form, std::span<const platform::ControlSpec> specs);

// A menu bar above a dialog's controls: the window grows by its height and
// the controls move down under it. Items are (design name, caption) pairs;
// an item whose caption ends with ">" opens the next items up to "<" as its menu.
struct MenuItemSpec {
    const char* name;
    const char16_t* caption;
};
void AddMenuBar(QDialog* window, const QString& form, std::initializer_list<MenuItemSpec> items);
// Connects a button, check box or option of a built window.
void OnClicked(const QString& form, const QString& control, std::function<void()> handler);
// Connects a list's click on an item: the handler gets the item's text.
void OnItemClicked(const QString& form, const QString& control, void (*handler)(const QString&));
// Connects a menu item built by AddMenuBar.
void OnMenu(const QString& form, const char* item, void (*handler)());

}  // namespace dialogs
