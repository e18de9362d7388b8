#include "shell/cardmarks.h"

#include "shell/cardgrid.h"
#include "shell/menus.h"
#include "store/state.h"

namespace shell {

namespace {

void SetAllMarks(int16_t value) {
    auto& f = store::openFile;
    for (int p = 0; p <= f.CardCount; ++p) f.CardMarks[p] = value;
}

QString MarkCaption(bool marked) { return marked ? QStringLiteral("マーク あり") : QStringLiteral("マーク なし"); }

}  // namespace

void ToggleCardMark() {
    auto& f = store::openFile;
    // The new-card slot of a full file lies past the table.
    if (f.CardPosition < 0 || f.CardPosition > store::kMaxCards) return;
    f.CardMarks[f.CardPosition] = f.CardMarks[f.CardPosition] == 1 ? 0 : 1;
    DrawCardGrid();
    DrawScrapbookStrip();
}

void mnuallmarkset_Click() {
    SetAllMarks(1);
    DrawCardGrid();
}

void mnumarkreset_Click() {
    SetAllMarks(0);
    DrawCardGrid();
    DrawScrapbookStrip();
}

void mnumark_Click() {
    auto& f = store::openFile;
    auto& mark = f.CardMarks[f.CardPosition];
    mark = mark != 0 ? 0 : 1;
    SetMenuCaption("mnumark", MarkCaption(mark != 0));
}

void ShowMarkOfShownCard() {
    const auto& f = store::openFile;
    SetMenuCaption("mnumark", MarkCaption(f.CardMarks[f.CardPosition] != 0));
}

}  // namespace shell
