#include "shell/cardfinish.h"

#include "platform/clock.h"
#include "platform/forms.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/menus.h"
#include "shell/state.h"

namespace shell {

CardFinishHooks cardFinishHooks;

namespace {
const QString kForm = QStringLiteral("Form1");

void Show(const char* control, bool visible) {
    platform::SetControlVisible(kForm, QString::fromLatin1(control), visible);
}
}  // namespace

void Command34_Click() {
    if (cardFinishHooks.StoreEditedCard && cardFinishHooks.StoreEditedCard() != 0) return;
    platform::TimerOf(kForm, QStringLiteral("Timer1")).SetInterval(0);
    for (const char* c : {"Picture8", "Text18", "Text20", "Picture14"}) Show(c, false);
    state.CardEditingFlag = 0;
    for (const char* menu : kEditorMenus) SetMenuEnabled(menu, true);
    state.CurrentPanelMode = static_cast<int16_t>(PanelMode::Edit);
    SetMenuVisible("MNUFILE1", false);
    SetMenuVisible("MNUFILE2", true);
    for (const char* menu : kEditorMenus) SetMenuVisible(menu, false);

    for (const char* c : {"Picture5", "Picture10"}) Show(c, false);
    ShowCardPanel();
    DrawCardGrid();
}

}  // namespace shell
