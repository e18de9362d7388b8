#pragma once
// The main window's menus by design name ("MNUFILE2", "mnumark"). Their state
// is kept by name like the controls' (platform/forms.h), so code without a
// window reads what would be shown, and a menu item of that name shows it.
#include <QString>

class QAction;

namespace shell {

void SetMenuVisible(const char* name, bool visible);
void SetMenuEnabled(const char* name, bool enabled);
void SetMenuChecked(const char* name, bool checked);
void SetMenuCaption(const char* name, const QString& caption);

bool MenuVisible(const char* name);
bool MenuEnabled(const char* name);
bool MenuChecked(const char* name);
QString MenuCaption(const char* name);

// The seven menus of the card editor (ファイル, 編集, 視覚効果, リンクボタン,
// ツール, 回答・ゲーム, 背景選択), shown, enabled or disabled together.
inline constexpr const char* kEditorMenus[] = {"MNUFILE3", "mnuedit", "MNUDISPTYPE", "MNUBUTTON0",
                                               "MNUTOOL",  "mnuq_a",  "mnubackcolor"};
void SetEditorMenusEnabled(bool enabled);

// Brings a menu item made later in line with what was set for its name.
void ApplyMenuState(QAction* item);

}  // namespace shell
