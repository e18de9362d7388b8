// Scrolling the card grid, and the redraw when the panel of an archive gets
// the focus back.
#include "platform/forms.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

namespace shell {

namespace {
const QString kForm = QStringLiteral("Form1");
const QString kCredit = QStringLiteral("「きぽりん」で作ったファイルです。");
}  // namespace

void VScroll1_Change() {
    state.GridTopRow = static_cast<int16_t>(platform::ControlValue(kForm, QStringLiteral("VScroll1")));
    // The row of the new-card slot may come up to the bottom row, no further.
    const int lastTop = store::openFile.CardCount / 8 - 3;
    if (state.GridTopRow > lastTop) {
        state.GridTopRow = static_cast<int16_t>(lastTop < 0 ? 0 : lastTop);
        platform::SetControlValue(kForm, QStringLiteral("VScroll1"), state.GridTopRow);
    }
    DrawCardGrid();
    DrawScrapbookStrip();
}

void Picture2_GotFocus() {
    if (state.CommandLineArchive.isEmpty()) return;
    DrawCardGrid();
    DrawScrapbookStrip();
    const auto& cat = store::catalogue;
    const int row = cat.SelectedListRow;
    const QString title = row >= 0 && row < static_cast<int>(cat.Catalogue.size()) ? cat.Catalogue[row][1] : QString();
    const QString caption =
        (CaptionWithFile(title) + QString(116, u' ')).left(134) + kCredit;
    SetWindowCaption(caption);
}

}  // namespace shell
