/*
 * Runs the picture picker Form3, from choosing a type and folder to handing the picture to the
 * current tool. A change of type or folder lists the files into PickerFileNames, draws the
 * thumbnails and previews the selected cell, in that order, since the later steps read the list.
 * The selection is a place in the visible grid, counted from 1, and PickerTopRow turns it into a
 * place in the list. OK loads the picture and leaves a command, a game line or a link caption
 * according to the tool. The picker runs beside the editor or modal, and hiding it ends the modal
 * wait.
 */
#include "pictures/picker.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "pictures/handover.h"
#include "pictures/hooks.h"
#include "pictures/state.h"
#include "shell/state.h"
#include "pictures/thumbmake.h"
#include "pictures/thumbnails.h"
#include "pictures/windowpreview.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/windowrules.h"
#include "render/canvases.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace pictures {

namespace {

using drawing::ToolCode;

// The place in the array is the filter number; the control names do not follow that order.
constexpr const char* kTypeOptions[5] = {"Option1", "Option5", "Option2", "Option6", "Option11"};
// In the order of Form3_FolderOption_Click: IMG1, IMG2, then the shared image folder.
constexpr const char* kFolderOptions[3] = {"Option9", "Option10", "Option4"};
// Index 4 is not in the group, and 5 stands for no cut-out.
constexpr int kCutOutIndexes[5] = {0, 1, 2, 3, 5};

// Halves go to the even number in the default rounding mode: 2.5 gives 2 and 39.5 gives 40.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

QString Name(const char* n) { return QString::fromLatin1(n); }
// Builds the name of a control array member, such as "Option7(5)".
QString Indexed(const char* n, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(n)).arg(i); }

// Marks one option of a group selected; true when it was not selected before.
bool SetOption(const QStringList& group, const QString& chosen) {
    // Read before the loop, which sets the chosen option to 1 itself. The answer lets the Select
    // functions run an option's action just when the choice changes.
    const bool was = platform::ControlValue(kForm3, chosen) == 1;
    for (const QString& n : group) platform::SetControlValue(kForm3, n, n == chosen ? 1 : 0);
    return !was;
}

QStringList TypeGroup() {
    QStringList g;
    for (const char* n : kTypeOptions) g << Name(n);
    return g;
}
QStringList FolderGroup() {
    QStringList g;
    for (const char* n : kFolderOptions) g << Name(n);
    return g;
}
QStringList CutGroup() {
    QStringList g;
    for (int i : kCutOutIndexes) g << Indexed("Option7", i);
    return g;
}
QStringList DisplayGroup() {
    QStringList g;
    for (int i = 0; i <= 4; ++i) g << Indexed("Option3", i);
    return g;
}

// Command4 and Frame3 change together; the picture window type turns them off because it takes no
// cut-out.
void EnableCutOut(bool on) {
    platform::SetControlEnabled(kForm3, QStringLiteral("Command4"), on);
    platform::SetControlEnabled(kForm3, QStringLiteral("Frame3"), on);
}

platform::Canvas& Grid() { return platform::CanvasOf(kForm3, QStringLiteral("Picture2")); }

}  // namespace

void ShowForm3(bool modal) {
    // The modality is the window's before it shows: a window shown modal and
    // hidden otherwise would stay Qt's modal window, unseen, and block the rest.
    if (QWidget* w = platform::FindForm(kForm3)) {
        platform::ShowWindow(w, modal ? Qt::ApplicationModal : Qt::NonModal);
        w->raise();
        w->activateWindow();
    }
    platform::SetControlVisible(kForm3, kForm3, true);
}

void HideForm3() {
    // The value is set without a window too, and the lookup below does not build one merely to
    // hide it.
    platform::SetControlVisible(kForm3, kForm3, false);
    if (QWidget* w = platform::FindBuiltForm(kForm3)) w->hide();
}

namespace {
// The preview box, white.
platform::Canvas& ClearedPreview() {
    platform::Canvas& box = platform::CanvasOf(kForm3, QStringLiteral("Picture1"));
    // The canvas is made large enough before the white box is filled. Callers refresh it once
    // their own drawing is done.
    if (box.Width() < 161 || box.Height() < 161) box.Resize(161, 161);
    box.Line(0, 0, 157, 157, 0xFFFFFF, platform::LineKind::FilledBox);
    return box;
}

// The file of the selected cell in the listing now shown; empty for an empty
// cell and for no selection (none since a file was opened).
QString SelectedCellName() {
    const int sel = shell::state.PickerSelection;
    // With top row 2, cell 4 is entry 16 of the list. Entry 0 stands for no selection.
    const int n = sel >= 1 ? 6 * state.PickerTopRow + sel : 0;
    return n >= 1 && n <= kMaxListedPictures ? state.PickerFileNames[n] : QString();
}
}  // namespace

void Form3_TypeOption_Click(int filter) {
    state.PickerTypeFilter = static_cast<int16_t>(filter);
    ListPickerImages();
    DrawPickerThumbnails();
    PreviewSelectedCell();
}

void Form3_FolderOption_Click(int option) {
    auto& s = state;
    // Each case sets the prefix and the folder as a pair: the prefix goes into the card's text,
    // the folder into the load path. The shared folder has an empty prefix.
    const QString& file = store::folders.FileFolder;
    switch (option) {
    case 0: s.PickerPrefix = QStringLiteral("1:"); s.PictureSourceFolder = file + QStringLiteral("IMG1\\"); break;
    case 1: s.PickerPrefix = QStringLiteral("2:"); s.PictureSourceFolder = file + QStringLiteral("IMG2\\"); break;
    default: s.PickerPrefix.clear(); s.PictureSourceFolder = store::folders.ImageFolder; break;
    }
    s.PickerFolder = s.PictureSourceFolder;
    ListPickerImages();
    DrawPickerThumbnails();
    PreviewSelectedCell();
}

void Form3_Option7_Click(int index) {
    // Indexes 0 to 3 become shapes 1 to 4, and 5 becomes 0. The picture already in the plane is
    // drawn again without a new load.
    render::rs.CutShape = static_cast<int16_t>(index <= 3 ? index + 1 : 0);
    DrawCutOutPreview();
}

void Form3_Option3_Click(int index) {
    store::editPoints.PointCount = 1;
    // Switched on first for every type, so leaving the picture window type gives the cut-out back.
    EnableCutOut(true);
    switch (index) {
    case 0: drawing::SetTool(ToolCode::Picture); break;
    case 1:
        drawing::SetTool(ToolCode::PictureWindow);
        // The cut-out is reset before its controls go off, or an earlier shape would stay in force
        // with no way to change it.
        SelectCutOut(5);
        EnableCutOut(false);
        break;
    case 2: drawing::SetTool(ToolCode::MovingStamp); break;
    case 3: drawing::SetTool(ToolCode::PictureMove); break;
    default: break;  // 自由移動: OK acts on the tool set before
    }
}

void SelectTypeFilter(int filter) {
    // Out of range numbers go to the nearest option, so the array lookup below is valid.
    filter = std::clamp(filter, 0, 4);
    if (SetOption(TypeGroup(), Name(kTypeOptions[filter]))) Form3_TypeOption_Click(filter);
}

void SelectFolderOption(int option) {
    option = std::clamp(option, 0, 2);
    if (SetOption(FolderGroup(), Name(kFolderOptions[option]))) Form3_FolderOption_Click(option);
}

void SelectCutOut(int index) {
    // The index must be one of kCutOutIndexes; any other would leave the whole group unselected.
    if (SetOption(CutGroup(), Indexed("Option7", index))) Form3_Option7_Click(index);
}

void SelectDisplayType(int index) {
    // Choosing the type already selected runs nothing, so a caller that needs the tool set must
    // set it itself.
    if (SetOption(DisplayGroup(), Indexed("Option3", index))) Form3_Option3_Click(index);
}

void PreparePickerOnFirstUse() {
    auto& s = state;
    // A selection of -1 means the picker has not been used for the open file; any other value
    // keeps the user's last folder, row and cell.
    if (shell::state.PickerSelection != -1) return;
    s.PickerTypeFilter = 0;
    s.PickerTopRow = 0;
    shell::state.PickerSelection = 1;
    // The options are set quietly and the folder listed once: their own
    // actions would list and draw the same folder again.
    SetOption(TypeGroup(), Name(kTypeOptions[0]));
    SetOption(FolderGroup(), Name(kFolderOptions[0]));
    s.PickerPrefix = QStringLiteral("1:");
    s.PictureSourceFolder = store::folders.FileFolder + QStringLiteral("IMG1\\");
    s.PickerFolder = s.PictureSourceFolder;
    ListPickerImages();
    DrawPickerThumbnails();
}

void Form3_Picture2_MouseDown(int button, float x, float y) {
    auto& s = state;
    // Cells are 100 by 110 pixels after a margin of 5, and clicks at the edges go to the nearest
    // cell. A click at (230,130) gives column 2 and row 1, so selection 9; with top row 3 it is
    // entry 27.
    const int column = std::clamp((Round(x) - 5) / 100, 0, 5);
    const int row = std::clamp((Round(y) - 5) / 110, 0, 4);
    platform::Canvas& grid = Grid();
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) DrawCellFrame(grid, c, r, kPickerGridBack);
    // Every frame is first drawn in the grid's back colour, so the former selection needs no
    // looking up.
    DrawCellFrame(grid, column, row, store::tables.PaletteTable[2]);
    grid.Refresh();
    const int n = 6 * (row + s.PickerTopRow) + column + 1;
    const QString name = n >= 1 && n <= kMaxListedPictures ? s.PickerFileNames[n] : QString();
    render::rs.PictureLoadPath = s.PictureSourceFolder + name;
    shell::state.PickerSelection = static_cast<int16_t>(6 * row + column + 1);
    // The shape and its option are set quietly here, so that the preview is drawn once, after the
    // new picture is loaded.
    render::rs.CutShape = 0;
    SetOption(CutGroup(), Indexed("Option7", 5));
    // An empty cell loads nothing: the preview keeps what the plane held.
    if (!name.isEmpty()) render::LoadSpritePictureWithin(kPreviewSide);
    DrawCutOutPreview();
}

void PreviewSelectedCell() {
    const QString name = SelectedCellName();
    // An empty cell shows a white box rather than the picture left in the plane by an earlier
    // load.
    if (name.isEmpty()) {
        ClearedPreview().Refresh();
        return;
    }
    render::rs.PictureLoadPath = state.PictureSourceFolder + name;
    // Loaded at preview size; OK loads the file again without that limit.
    render::LoadSpritePictureWithin(kPreviewSide);
    DrawCutOutPreview();
}

bool SelectPickerPicture(const QString& name) {
    auto& s = state;
    for (int n = 1; n <= s.PickerFileCount && n <= kMaxListedPictures; ++n) {
        if (s.PickerFileNames[n].compare(name, Qt::CaseInsensitive) != 0) continue;
        const int row = (n - 1) / kGridColumns;
        // A picture on the first page leaves the grid at the top; otherwise its own row becomes
        // the top row. With six columns and five rows, entry 40 is in row 6, so the top row is 6
        // and the selection 4.
        s.PickerTopRow = static_cast<int16_t>(row < kGridRows ? 0 : row);
        platform::SetControlValue(kForm3, QStringLiteral("VScroll1"), s.PickerTopRow);
        shell::state.PickerSelection = static_cast<int16_t>(n - kGridColumns * s.PickerTopRow);
        return true;
    }
    return false;
}

void Form3_VScroll1_Change(int value) {
    // The selection keeps its place in the grid, so after scrolling the same cell stands for
    // another file.
    state.PickerTopRow = static_cast<int16_t>(value);
    DrawPickerThumbnails();
}

void DrawCutOutPreview() {
    NoteCutOutPreviewDrawn();
    platform::Canvas& box = ClearedPreview();
    const int w = render::rs.ExtentWidth, h = render::rs.ExtentHeight;
    const QImage& picture = render::Picture6().image();
    // A folder without pictures has nothing to preview: the plane and its
    // size belong to whatever was loaded last (a stamp strip, a banner).
    if (state.PickerFileCount < 1 || w <= 0 || h <= 0 || picture.isNull()) {
        box.Refresh();
        return;
    }
    int left, top, dw, dh;
    // A picture of 624 by 312 is drawn at 156 by 78 from top 40, and one of 100 by 312 at 50 by
    // 156 from left 54. Smaller pictures keep their size and are centred.
    if (w >= 157) {
        dw = 156;
        dh = Round(double(h) * 156 / w);
        left = 0;
        top = Round((157 - dh) / 2.0);
    } else if (h >= 157) {
        dh = 156;
        dw = Round(double(w) * 156 / h);
        top = 0;
        left = Round((157 - dw) / 2.0);
    } else {
        dw = w;
        dh = h;
        left = Round((157 - w) / 2.0);
        top = Round((157 - h) / 2.0);
    }
    // The shape is filled black on the white box as a mask for the copy further down.
    box.FillStyle = 0;
    box.FillColor = 0x000000;
    const int shape = render::rs.CutShape;
    const double cx = left + dw / 2.0, cy = top + dh / 2.0;
    switch (shape) {
    case 1: box.Circle(cx, cy, std::min(dw, dh) / 2.0 - 2, 0x000000); break;
    // The longer half side is the radius, and the ratio of height to width flattens the circle to
    // the picture's form.
    case 2: box.Circle(cx, cy, std::max(dw / 2.0, dh / 2.0) - 2, 0x000000, {}, {}, double(h) / w); break;
    case 3: {
        const int corner = std::min(Round(std::min(dw, dh) / 2.0), 60);
        box.ForeColor = 0x000000;
        // A square on the shorter side. The same numbers serve both directions because the preview
        // is centred in its box: a strip 50 wide at left 54 gets a square from 55 to 101 each way.
        if (dw < dh) platform::RoundRect(box, left + 1, left + 1, left + dw - 3, left + dw - 3, corner, corner);
        else platform::RoundRect(box, top + 1, top + 1, top + dh - 3, top + dh - 3, corner, corner);
        break;
    }
    case 4: {
        const int corner = std::min(Round(std::min(dw, dh) / 2.0), 60);
        box.ForeColor = 0x000000;
        platform::RoundRect(box, left + 1, top + 1, left + dw - 3, top + dh - 3, corner, corner);
        break;
    }
    default: break;
    }
    // SRCPAINT combines by OR: white outside the shape stays white, and the black inside takes the
    // picture's colours. Without a shape there is no mask, so the picture is copied plainly.
    const uint32_t rop = shape >= 1 && shape <= 4 ? platform::SRCPAINT : platform::SRCCOPY;
    platform::StretchBlt(box, left, top, dw, dh, picture, 0, 0, picture.width(), picture.height(), rop);
    // Back to no filling, so that later shapes on this canvas are outlines.
    box.FillStyle = 1;
    box.Refresh();
}

void Form3_Command1_Click() {
    auto& s = state;
    auto& rs = render::rs;
    // A picture that cannot be read is told at once, and the picker stays for
    // another one, rather than the pupil placing nothing.
    if (const QString chosen = SelectedCellName(); !chosen.isEmpty()) {
        // The picture in hand is let go before the chosen one decodes beside it.
        drawing::LetGoOfHeldPicture();
        rs.PictureLoadPath = s.PictureSourceFolder + chosen;
        // A trial load while the picker is still open; on failure nothing has been hidden or
        // handed over yet.
        if (!render::LoadSpritePicture()) {
            platform::Beep();
            platform::MsgBox(render::UnloadedPictureMessage(rs.PictureLoadPath));
            return;
        }
    }
    HideForm3();
    if (pictureHooks.ShowWaitBanner) pictureHooks.ShowWaitBanner();
    s.PictureTransparency = 999;
    const QString name = SelectedCellName();
    if (name.isEmpty()) {
        // The empty caption tells PickLinkButtonPicture that no picture was chosen.
        s.LinkButtonCaption.clear();
        platform::Beep();
        return;
    }
    rs.PicturePath = s.PictureSourceFolder + name;
    rs.PictureLoadPath = rs.PicturePath;
    s.PickedPicturePath = rs.PicturePath;
    // Loaded again after the banner, which can have left its own picture in the plane since the
    // trial load.
    render::LoadSpritePicture();
    if (rs.TransparentPictureFlag == 1 || rs.ConvertedPictureFlag == 1) s.PictureTransparency = 998;
    // Closes the quote that the command head or the character line opens. A.PNG in IMG1 gives
    // 1:A.PNG'.
    const QString quoted = s.PickerPrefix + name + u'\'';
    const int tool = render::view.CurrentTool;
    if (const QString head = CommandHeadFor(tool); !head.isEmpty()) {
        s.PendingCommand = head + quoted;
    } else if (tool == drawing::Code(ToolCode::GameCharacter)) {
        store::card.GameLineCount = 2;
        store::card.GameLines[2] = QStringLiteral("キャラクタファイル '") + quoted;
    } else if (tool == drawing::Code(ToolCode::LinkButton) || tool == drawing::Code(ToolCode::LinkEdit)) {
        // The caption is the bare name; the folder's prefix is added where a MediaName is needed.
        s.LinkButtonCaption = name;
        if (tool == drawing::Code(ToolCode::LinkEdit) && pictureHooks.RemakeLinkPicture)
            pictureHooks.RemakeLinkPicture(s.PickerPrefix + name);
    }
    // Comes after the load, because the picture now held is the one to keep for placing.
    HandPictureToCanvas();
    // A picture window's explanation is typed next, beside its picture.
    if (tool == drawing::Code(ToolCode::PictureWindow)) ShowWindowPreview(rs.PicturePath);
}

void Form3_Command2_Click() {
    // Cancel leaves no placing tool active and no point counted. It does not touch
    // LinkButtonCaption, which PickLinkButtonPicture has emptied beforehand.
    drawing::SetTool(ToolCode::Select);
    store::editPoints.PointCount = 0;
    HideForm3();
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

void PictureButton_Click() {
    editor::ReleaseSelection();
    EnableCutOut(true);
    editor::HideToolbox();
    // The folder is listed and drawn before the window appears, on the first use for a file.
    PreparePickerOnFirstUse();
    ShowForm3(false);
    render::rs.PictureOrientation = 0;
    // Set directly as well, since SelectCutOut does nothing when option 5 is already selected.
    render::rs.CutShape = 0;
    SelectDisplayType(0);
    SelectCutOut(5);
    // Point count and tool are set here in any case, because SelectDisplayType skips its action
    // when type 0 was already selected.
    store::editPoints.PointCount = 1;
    drawing::SetTool(ToolCode::Picture);
    // The plane holds whatever was loaded last: the preview shows the framed cell.
    PreviewSelectedCell();
}

namespace {

// The picker shown modal: back when its OK or Cancel has hidden it.
void RunPickerModal() {
    PreviewSelectedCell();
    ShowForm3(true);
    // A test's answer takes the place of the waiting loop.
    if (!editor::AnswerModalFormInTest(kForm3)) {
        // OK and Cancel hide the picker; until then the other windows wait.
        while (QWidget* w = platform::FindForm(kForm3)) {
            if (!w->isVisible()) break;
            // Sleeps until an event arrives, so the wait costs no processor time while the picker
            // still gets its clicks.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // Also covers the ways here on which neither button hid the picker.
    HideForm3();
}

}  // namespace

QString PickLinkButtonPicture() {
    // Emptied first, so a cancelled picker cannot return the name chosen the time before.
    state.LinkButtonCaption.clear();
    PreparePickerOnFirstUse();
    RunPickerModal();
    // The record names the picture as a MediaName: its folder's prefix belongs to it.
    return state.LinkButtonCaption.isEmpty() ? QString() : state.PickerPrefix + state.LinkButtonCaption;
}

void PickGameCharacter() {
    PreparePickerOnFirstUse();
    // Game characters start from filter 0, no cut-out and IMG1, whatever the picker was last used
    // for.
    SelectTypeFilter(0);
    SelectCutOut(5);
    SelectFolderOption(0);
    // SelectFolderOption does nothing when IMG1 is already selected, yet saving a capture may have
    // moved PictureSourceFolder to IMG2 meanwhile.
    state.PictureSourceFolder = store::folders.FileFolder + QStringLiteral("IMG1\\");
    RunPickerModal();
}

}  // namespace pictures
