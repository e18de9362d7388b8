#include "editor/reload.h"

#include "editor/edit.h"
#include "editor/reedit.h"
#include "editor/state.h"
#include "render/state.h"
#include "shell/transitionmenus.h"
#include "store/card.h"
#include "store/textblock.h"

namespace editor {

void mnureload_Click() {
    // An object out of the card for re-editing belongs to the card being dropped.
    EndOpenReedit();
    store::LoadCard();
    shell::UncheckTransitionMenus();
    shell::CheckTransitionMenu(store::card.CurrentTransition);

    store::editPoints.PointCount = 0;
    store::editPoints.LineColour = 0;
    render::view.FillColour = -1;
    render::view.FillStyle = 0;
    render::view.CurrentTool = 0;
    render::view.SelectedLine = 0;
    state.TextFontCode = 0;
    state.TextFontSize = 12;
    state.TextBoxColour = -1;

    RedrawCard();
}

}  // namespace editor
