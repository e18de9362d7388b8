/*
 * Fills the main window by running each screen's builder once, controls before menus.
 */
#include "shell/form1_controls.h"

#include "shell/form1.h"
#include "shell/form1_cardpanel.h"
#include "shell/form1_files.h"
#include "shell/form1_start.h"

namespace shell {

void BuildForm1Controls(Form1& form) {
    BuildQuizControls(form);
    BuildCardPanelControls(form);
    BuildTitleStripControls(form);
    BuildTextBarControls(form);
    BuildRecordPanelControls(form);
    BuildRunBarControls(form);
    BuildHomeControls(form);
    BuildStartControls(form);
    BuildCardPanelMenus(form);
    BuildEditorMenus(form);
    // Must follow BuildEditorMenus, which makes the MNUTOOL menu; without that menu this adds
    // nothing.
    BuildPictureMenuItems(form);
}

}  // namespace shell
