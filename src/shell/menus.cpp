/*
 * Keeps no menu state of its own: setters and getters alike go to the platform's control state
 * under one form name and the menu's name, so both meet at the same entry.
 */
#include "shell/menus.h"

#include "platform/forms.h"

namespace shell {

namespace {
const QString kForm = QStringLiteral("Form1");
// Takes each byte as one character, so menu names must stay within Latin-1; Japanese text would
// come out garbled.
QString Name(const char* name) { return QString::fromLatin1(name); }
}  // namespace

void SetMenuVisible(const char* name, bool visible) { platform::SetControlVisible(kForm, Name(name), visible); }
void SetMenuEnabled(const char* name, bool enabled) { platform::SetControlEnabled(kForm, Name(name), enabled); }
void SetMenuChecked(const char* name, bool checked) { platform::SetControlChecked(kForm, Name(name), checked); }
void SetMenuCaption(const char* name, const QString& caption) { platform::SetControlText(kForm, Name(name), caption); }

bool MenuVisible(const char* name) { return platform::ControlVisible(kForm, Name(name)); }
bool MenuEnabled(const char* name) { return platform::ControlEnabled(kForm, Name(name)); }
bool MenuChecked(const char* name) { return platform::ControlChecked(kForm, Name(name)); }
QString MenuCaption(const char* name) { return platform::ControlText(kForm, Name(name)); }

void ApplyMenuState(QAction* item) { platform::ApplyControlState(kForm, item); }

void SetEditorMenusEnabled(bool enabled) {
    // Goes menu by menu and changes the enabled state alone; what was set for visibility, check
    // marks and captions stays.
    for (const char* menu : kEditorMenus) SetMenuEnabled(menu, enabled);
}

}  // namespace shell
