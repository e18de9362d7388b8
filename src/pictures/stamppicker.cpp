#include "pictures/stamppicker.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/state.h"
#include "pictures/handover.h"
#include "pictures/hooks.h"
#include "pictures/picker.h"
#include "pictures/stamplib.h"
#include "pictures/state.h"
#include "shell/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace pictures {

PictureHooks pictureHooks;

namespace {

using drawing::ToolCode;

constexpr int kCellW = 80;
constexpr int kCellH = 104;
constexpr int kPageW = 645;
constexpr int kPageH = 525;

constexpr int kCategoryButtons = 12;

platform::Canvas& Page() { return platform::CanvasOf(kForm33, QStringLiteral("Picture1")); }

void HideForm33() {
    platform::SetControlVisible(kForm33, kForm33, false);
    if (QWidget* w = platform::FindBuiltForm(kForm33)) w->hide();
}

void ShowForm33() {
    platform::SetControlVisible(kForm33, kForm33, true);
    if (QWidget* w = platform::FindForm(kForm33)) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

// The strip of a row's category, unscaled at the row's top-left; a strip
// that cannot be loaded leaves the row white.
void DrawStrip(int category, int row) {
    if (category < 1 || category > state.StampCategoryCount) return;
    const QString path = StampLibraryPath(state.StampCategories[category][2]);
    if (path.isEmpty()) return;
    const QImage strip = platform::LoadPicture(path);
    if (strip.isNull()) return;
    render::SetPlane(render::Picture6(), strip);
    render::rs.LastPictureName.clear();
    platform::BitBlt(Page(), 0, kCellH * row, strip.width(), strip.height(), strip, 0, 0, platform::SRCCOPY);
}

void DrawGridLines(platform::Canvas& page) {
    for (int r = 0; r <= 4; ++r) {
        page.Line(0, kCellH * r + 80, 800, kCellH * r + 80, 0x000000);
        page.Line(0, kCellH * r + 104, 800, kCellH * r + 104, 0x000000);
    }
    for (int k = 0; k <= 9; ++k) page.Line(kCellW * k, 0, kCellW * k, 520, 0x000000);
}

// A page's first category kept inside the library, so that every page shows
// as many categories as the library has, up to five: a short library pages to
// its first category, never to an empty page.
int FirstInLibrary(int first) { return std::max(1, std::min(first, state.StampCategoryCount - 4)); }

// The category buttons name the library's own first categories, whatever
// library is installed (the small one has three); a button the library has
// no category for is not shown.
void CaptionCategoryButtons() {
    for (int i = 0; i < kCategoryButtons; ++i) {
        const QString button = QStringLiteral("Command6(%1)").arg(i);
        const int k = StampButtonCategory(i);
        QString caption = k > 0 ? state.StampCategories[k][3] : QString();
        // The caption is the library's text, not a key mnemonic.
        caption.replace(u'&', QStringLiteral("&&"));
        platform::SetControlText(kForm33, button, caption);
        platform::SetControlVisible(kForm33, button, k > 0);
        platform::SetControlEnabled(kForm33, button, k > 0);
    }
}

bool ReadMaster() {
    const bool whole = ReadStampMaster();
    CaptionCategoryButtons();
    return whole;
}

void ShowPageOf(int first, bool markList = true) {
    if (state.StampCategoryCount < 1) return;  // no library: no page to draw
    first = FirstInLibrary(first);
    state.StampFirstCategory = static_cast<int16_t>(first);
    // The category list marks the page's first category, so list and page
    // agree; a category clicked in the list keeps its mark, being on the page.
    if (markList) platform::SetControlValue(kForm33, QStringLiteral("List1"), first - 1);
    DrawStampPage();
}

}  // namespace

int StampButtonCategory(int index) {
    return index >= 0 && index < kCategoryButtons && index < state.StampCategoryCount ? index + 1 : 0;
}

void DrawStampFrame(int column, int row, bool on) {
    platform::Canvas& page = Page();
    const auto& palette = store::tables.PaletteTable;
    page.DrawMode = 7;
    page.Line(kCellW * column, kCellH * row + 81, kCellW * column + 80, kCellH * row + 104, palette[7],
              platform::LineKind::FilledBox);
    page.DrawMode = 13;
    page.Line(kCellW * column, kCellH * row, kCellW * column + 80, kCellH * row + 104, on ? palette[2] : palette[0],
              platform::LineKind::Box);
    page.Refresh();
}

void DrawStampPage() {
    auto& s = state;
    platform::Canvas& page = Page();
    if (page.Width() < kPageW || page.Height() < kPageH) page.Resize(kPageW, kPageH);
    for (QString& n : s.StampNames) n.clear();
    page.BackColor = 0xFFFFFF;
    page.Cls();
    page.FontName = QStringLiteral("ＭＳ ゴシック");
    page.FontSize = 9;
    for (int r = 0; r <= 4; ++r) {
        const int k = s.StampFirstCategory + r;
        s.StampNameCount = static_cast<int16_t>(8 * r);
        DrawStrip(k, r);
        const std::optional<QStringList> names = ReadStampNames(k);
        if (!names) continue;
        for (int j = 0; j < names->size(); ++j) {
            s.StampNames[++s.StampNameCount] = names->at(j);
            const QString caption = StampCaption(names->at(j));
            page.CurrentX = std::nearbyint(kCellW * j + (80 - page.TextWidth(caption)) / 2.0);
            page.CurrentY = kCellH * r + 84;
            page.ForeColor = 0x000000;
            page.Print(caption);
        }
    }
    DrawGridLines(page);
    if (s.StampSelection > s.StampNameCount - 1) s.StampSelection = static_cast<int16_t>(s.StampNameCount - 1);
    if (s.StampSelection >= 0) {
        s.MarkX = s.StampSelection % 8;
        s.MarkY = s.StampSelection / 8;
        DrawStampFrame(int(s.MarkX), int(s.MarkY), true);
    } else {
        // Nothing on the page to select: no frame is recorded.
        s.MarkX = -1;
        s.MarkY = -1;
    }
    page.Refresh();
}

void Form33_Load() {
    state.StampPickerLoaded = true;
    const bool whole = ReadMaster();
    state.StampFirstCategory = 1;
    if (state.StampCategoryCount < 1) return;
    (void)whole;  // the categories read before a damaged line are still shown
    DrawStampPage();
}

void Form33_Activate() {
    auto& s = state;
    if (s.StampSelection != -1) return;
    s.StampSelection = 0;
    s.MarkX = 0;
    s.MarkY = 0;
    DrawStampFrame(0, 0, true);
}

void Form33_Picture1_MouseDown(int button, float x, float y) {
    auto& s = state;
    if (s.MarkX != -1) DrawStampFrame(int(s.MarkX), int(s.MarkY), false);
    const int row = static_cast<int>(std::nearbyint(y)) / kCellH;
    const int column = static_cast<int>(std::nearbyint(x)) / kCellW;
    s.MarkX = column;
    s.MarkY = row;
    int sel = row * 8 + column;
    if (sel < 0) sel = 0;
    if (sel > s.StampNameCount - 1) sel = s.StampNameCount - 1;
    s.StampSelection = static_cast<int16_t>(sel);
    DrawStampFrame(column, row, true);
}

void Form33_Command1_MouseDown(int button) {
    auto& s = state;
    auto& rs = render::rs;
    const int slot = s.StampSelection + 1;
    const QString name = slot >= 1 && slot <= kStampSlots ? s.StampNames[slot] : QString();
    if (name.isEmpty() || !platform::IsPlainName(name)) {
        // No stamp in the chosen cell: the picker stays for another choice.
        platform::Beep();
        return;
    }
    HideForm33();
    if (pictureHooks.ShowWaitBanner) pictureHooks.ShowWaitBanner();
    rs.PicturePath = store::folders.ProgramFolder + QStringLiteral("img\\") + name;
    rs.PictureLoadPath = rs.PicturePath;
    render::LoadSpritePicture();
    s.PictureTransparency = (rs.ConvertedPictureFlag == 1 || rs.TransparentPictureFlag == 1) ? 998 : 999;
    const QString stp = QStringLiteral("STP:") + name;
    const int tool = render::view.CurrentTool;
    if (tool == drawing::Code(ToolCode::Picture) || tool == drawing::Code(ToolCode::MovingStamp) ||
        tool == drawing::Code(ToolCode::PictureMove)) {
        s.PendingCommand = CommandHeadFor(tool) + stp + u'\'';
    } else if (tool == drawing::Code(ToolCode::LinkButton) || tool == drawing::Code(ToolCode::LinkEdit)) {
        s.LinkButtonCaption = stp;
    }
    HandPictureToCanvas();
}

void Form33_Command2_Click() {
    HideForm33();
    drawing::SetTool(ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

void Form33_Command3_Click() {
    PreparePickerOnFirstUse();
    render::rs.PictureOrientation = 0;
    render::rs.CutShape = 0;
    SelectDisplayType(0);
    SelectCutOut(5);
    PreviewSelectedCell();
    HideForm33();
    ShowForm3(true);
}

void Form33_Command4_Click() { ShowPageOf(state.StampFirstCategory - 5); }

void Form33_Command5_Click() { ShowPageOf(state.StampFirstCategory + 5); }

void Form33_Command6_Click(int index) {
    // A button the library has no category for is not shown.
    const int k = StampButtonCategory(index);
    if (k < 1) return;
    ShowPageOf(k);
}

void Form33_Command7_Click() { ShowPageOf(state.StampCategoryCount - 4); }

void Form33_List1_Click(int index) {
    if (index < 0 || index >= state.StampCategoryCount) return;
    ShowPageOf(index + 1, false);
}

void StampButton_Click() {
    auto& s = state;
    if (s.StampCategoryCount == 0) {
        if (!s.StampPickerLoaded) Form33_Load();
        if (!ReadMaster() || s.StampCategoryCount == 0) return;  // no library: nothing opens
        platform::SetControlValue(kForm33, QStringLiteral("List1"), 0);
        Form33_List1_Click(0);
        s.StampSelection = -1;
    }
    render::rs.PictureOrientation = 0;
    editor::state.EditColour = -1;
    store::editPoints.PointCount = 1;
    drawing::SetTool(ToolCode::Picture);
    editor::HideToolbox();
    ShowForm33();
    Form33_Activate();
}

}  // namespace pictures
