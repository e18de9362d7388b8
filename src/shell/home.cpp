#include "shell/home.h"

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/state.h"
#include "shell/cardpanel.h"
#include "shell/layout.h"
#include "shell/menus.h"
#include "shell/openfile.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/state.h"

#include <algorithm>

namespace shell {

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kXorPen = 7;
constexpr int kCopyPen = 13;

// The selection mark over visible row r: drawn twice it is gone again.
void ToggleSelectionMark(int r) {
    platform::Canvas& c = platform::CanvasOf(kForm, QStringLiteral("Picture16"));
    c.DrawMode = kXorPen;
    c.Line(0, 25 * r - 7, 800, 25 * r + 16, platform::RGB(255, 255, 255), platform::LineKind::FilledBox);
    c.DrawMode = kCopyPen;
    c.Refresh();
}

void SelectRow(int r) {
    auto& cat = store::catalogue;
    cat.SelectedListRow = static_cast<int16_t>(r);
    ToggleSelectionMark(r);
    state.SelectedCatalogueRow = cat.ListRowMap[r];
    ShowDatabaseDesignButton();
}

}  // namespace

void ShowDatabaseDesignButton() {
    const auto& cat = store::catalogue;
    const int row = state.SelectedCatalogueRow;
    const bool database = row >= 1 && row <= cat.CatalogueCount && cat.Catalogue[row][4] == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    platform::SetControlVisible(kForm, QStringLiteral("Command32"), database);
}

void Picture16_MouseDown(int button, int shift, double x, double y) {
    auto& cat = store::catalogue;
    // The list draws the mark only while it shows files.
    if (cat.SelectedListRow >= 1 && cat.CatalogueCount > 0) ToggleSelectionMark(cat.SelectedListRow);
    int r = static_cast<int>(platform::IntDiv(y - 17, 25)) + 1;
    if (r < 1) r = 1;
    r = std::min<int>(r, store::kListRows);  // rows below the list show no file
    if (r > cat.CatalogueCount) r = cat.CatalogueCount;
    while (r > 0 && cat.ListRowMap[r] == 0) --r;
    if (r < 1) {  // an empty list
        cat.SelectedListRow = -1;
        platform::Beep();
        return;
    }
    SelectRow(r);
}

void Picture16_KeyDown(int keyCode, int shift) {
    auto& cat = store::catalogue;
    const int old = cat.SelectedListRow;
    int r = old;
    switch (keyCode) {
        case 38:
            if (old > 1) r = old - 1;
            break;
        case 40:
            if (old >= 0 && old < store::kListRows && cat.ListRowMap[old + 1] > 0 && old < cat.CatalogueCount) r = old + 1;
            break;
        case 13: Command1_Click(); return;
        default: return;
    }
    if (r == old) {
        platform::Beep();
        return;
    }
    if (old > 0) ToggleSelectionMark(old);
    SelectRow(r);
}

void Picture16_DblClick() { Command1_Click(); }

void VScroll2_Change() {
    auto& cat = store::catalogue;
    static bool changing = false;  // setting the bar below calls back here
    if (changing) return;
    changing = true;
    const int value = cat.VScroll2Value;
    cat.CatalogueTopRow = static_cast<int16_t>(value);
    if (cat.CatalogueCount < value + store::kListRows) {
        cat.CatalogueTopRow = static_cast<int16_t>(std::max(0, cat.CatalogueCount - store::kListRows));
        cat.VScroll2Value = cat.CatalogueTopRow;
        platform::SetControlValue(kForm, QStringLiteral("VScroll2"), cat.VScroll2Value);
    }
    store::DrawCatalogue();
    changing = false;
}

void ReturnToFileList() {
    auto& f = store::folders;
    SetMenuVisible("MNUKENSAKU", false);
    for (auto& m : store::openFile.CardMarks) m = 0;
    platform::SetControlText(kForm, QStringLiteral("Label25"), QString());
    SelectStripButton("Command16");
    state.CommandLineArchive.clear();
    ReadCurrentSettings();  // when it cannot be read the folders keep their values

    if (render::view.CurrentRunMode != 0) {  // the edit strip: "消　す"
        platform::SetControlText(kForm, QStringLiteral("Label25"), QString());
        SelectStripButton("Command16");
        state.CurrentPanelMode = 6;
        return;
    }
    platform::SetControlText(kForm, QStringLiteral("Label14"), QStringLiteral("フォルダ名=") + f.CurrentFolder);
    store::LoadCatalogue();
    platform::SetControlRange(kForm, QStringLiteral("VScroll2"), 0, store::catalogue.VScroll2Max);
    store::DrawCatalogue();
    platform::SetControlBackColor(kForm, kForm, 0xC0FFC0);
    platform::SetControlVisible(kForm, QStringLiteral("Picture2"), false);
    ShowCentredPanel("Picture1", 793, 555);
    platform::SetControlVisible(kForm, QStringLiteral("Command8"), false);
    SetMenuVisible("MNUFILE1", true);
    SetMenuVisible("MNUFILE2", false);
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::Home);
}

void Label24_Click() { platform::Beep(); }
void Label26_Click() { platform::Beep(); }

}  // namespace shell
