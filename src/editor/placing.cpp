// Placing what the pickers prepared: still pictures and stamps (tool 12),
// picture windows (21), moving stamps (31), picture moves (32), and saving a
// part of the card as a picture (300).
#include "drawing/feedback.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/canvas.h"
#include "editor/commandlines.h"
#include "editor/form2.h"
#include "editor/hooks.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"
#include "store/unsaved.h"

namespace editor {

using drawing::ToolCode;

namespace {

const QString kSaveTitle = QStringLiteral("ファイル保存メッセージ");

// The slot of the line: the re-edited object's own, or a new one. Zero when
// the card is full (told, and the press forgotten).
int SlotForLine(bool reeditable) {
    if (reeditable && ReeditOpen()) return render::view.SelectedLine;
    if (store::ReserveCommandLine() != 0) {
        store::editPoints.PointCount = 0;
        RefuseFullCard();
        return 0;
    }
    return store::card.CardLineCount;
}

// The planes hold the picture: a picture that could not be read has no size
// and is not placed.
bool PictureLoaded() {
    if (drawing::held.Width > 0 && drawing::held.Height > 0) return true;
    store::editPoints.PointCount = 0;
    platform::Beep();
    platform::MsgBox(render::UnloadedPictureMessage(render::rs.PicturePath));
    return false;
}

// After a placement the canvas, with the picture, is the copy the next preview restores.
void KeepPlacedPicture() {
    render::Picture5().Refresh();
    render::CopyPicture5ToPicture11();
    platform::Canvas& c = render::Picture5();
    c.DrawStyle = render::view.LineStyle;
    c.DrawWidth = render::view.LineWidth;
}

// One copy at the press, which becomes the picture's centre: its line from
// the corner and scale, then the picture drawn as the card will show it.
template <typename MakeLine>
void PlaceCopy(drawing::HeldPicture& held, int slot, MakeLine makeLine) {
    auto& e = store::editPoints;
    const auto& rs = render::rs;
    const float scale = drawing::ClampPictureScale(*held.PictureScale);
    e.PointsX[1] = drawing::PictureCornerX(e.PointsX[1], scale);
    e.PointsY[1] = drawing::PictureCornerY(e.PointsY[1], scale);
    const int paste = *held.PictureTransparency;
    store::card.CardLines[slot] = makeLine(e.PointsX[1], e.PointsY[1], scale, paste);
    drawing::EraseToolFeedback();
    drawing::DrawPictureAt(e.PointsX[1], e.PointsY[1], scale, rs.PictureOrientation, paste == 998);
    e.PointCount = 0;
    KeepPlacedPicture();
}

Branch PicturePress(drawing::HeldPicture& held) {
    auto& v = render::view;
    const auto& rs = render::rs;
    if (store::editPoints.PointCount != 1) return Branch::Ended;
    if (!PictureLoaded()) return Branch::Ended;
    const int slot = SlotForLine(true);
    if (slot == 0) return Branch::Ended;
    PlaceCopy(held, slot, [&](float x, float y, float scale, int paste) {
        return PicturePartLine(*held.PendingCommand, x, y, scale, paste, rs.PictureOrientation,
                               rs.CutShape, drawing::held.Width, drawing::held.Height);
    });
    if (v.SelectedLine > 0) {
        // A re-edited picture is placed once; the tool ends with it.
        v.SelectedLine = 0;
        drawing::SetTool(ToolCode::Select);
        if (v.CurrentEditSubMode == 2) {
            v.CurrentEditSubMode = 0;
            render::DrawCard();
        }
        drawing::DrawToolStatus();
        ShowToolboxNearClick();
    }
    return Branch::Finished;
}

Branch PictureWindowPress(const drawing::HeldPicture& held) {
    auto& e = store::editPoints;
    auto& v = render::view;
    if (e.PointCount < 2) return Branch::Ended;
    // Without the window's text (the window dialog ends the head with it) the line could not be
    // read.
    if (!held.PendingCommand->endsWith(QStringLiteral("',"))) {
        drawing::EraseToolFeedback();
        e.PointCount = 0;
        platform::Beep();
        return Branch::Ended;
    }
    drawing::EraseToolFeedback();
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    int slot = 0;
    if (ReeditOpen()) {
        slot = v.SelectedLine;
        v.CurrentEditSubMode = 0;
    } else {
        slot = SlotForLine(false);
        if (slot == 0) return Branch::Ended;
    }
    if (e.PointsX[1] > e.PointsX[2]) store::SwapValues(e.PointsX[1], e.PointsX[2]);
    if (e.PointsY[1] > e.PointsY[2]) store::SwapValues(e.PointsY[1], e.PointsY[2]);
    const float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    store::card.CardLines[slot] = PictureWindowLine(*held.PendingCommand, x1, y1, x2, y2);
    e.PointCount = 0;
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture5();
    c.FillStyle = 1;
    c.Line(g.CardLeft + x1, g.CardTop + y1, g.CardLeft + x2, g.CardTop + y2,
           static_cast<platform::Colour>(store::PaletteColour(1)), platform::LineKind::Box);
    c.Line(g.CardLeft + x1 + 1, g.CardTop + y1 + 1, g.CardLeft + x2 - 1, g.CardTop + y2 - 1,
           static_cast<platform::Colour>(store::PaletteColour(2)), platform::LineKind::Box);
    drawing::SetTool(ToolCode::Select);
    drawing::DrawToolStatus();
    ShowToolboxNearClick();
    return Branch::Finished;
}

Branch MovingStampPress(drawing::HeldPicture& held) {
    const auto& rs = render::rs;
    if (store::editPoints.PointCount != 1) return Branch::Ended;
    if (!PictureLoaded()) return Branch::Ended;
    const int slot = SlotForLine(false);
    if (slot == 0) return Branch::Ended;
    PlaceCopy(held, slot, [&](float x, float y, float scale, int paste) {
        return MovingStampLine(*held.PendingCommand, x, y, scale, rs.PictureOrientation, paste,
                               rs.CutShape);
    });
    return Branch::Finished;
}

Branch PictureMovePress(drawing::HeldPicture& held) {
    auto& e = store::editPoints;
    const auto& rs = render::rs;
    const int paste = *held.PictureTransparency;
    if (e.PointCount == 1) {
        if (!PictureLoaded()) return Branch::Ended;
        const float scale = drawing::ClampPictureScale(*held.PictureScale);
        e.PointsX[1] = drawing::PictureCornerX(e.PointsX[1], scale);
        e.PointsY[1] = drawing::PictureCornerY(e.PointsY[1], scale);
        render::CopyPicture11ToPicture5();
        state.MoveStartScale = scale;
        // The start stays on the canvas under the preview of the end.
        drawing::DrawPictureAt(e.PointsX[1], e.PointsY[1], scale, rs.PictureOrientation,
                               paste == 998);
        render::Picture5().Refresh();
        render::CopyPicture5ToPicture11();
        return Branch::Finished;
    }
    if (e.PointCount != 2) return Branch::Ended;
    const float scale = drawing::ClampPictureScale(*held.PictureScale);
    e.PointsX[2] = drawing::PictureCornerX(e.PointsX[2], scale);
    e.PointsY[2] = drawing::PictureCornerY(e.PointsY[2], scale);
    if (store::ReserveCommandLine() != 0) {
        // Both points stay until a right press ends the tool.
        RefuseFullCard();
        return Branch::Ended;
    }
    const int endFlag = platform::MsgBox(QStringLiteral("最後を表示しますか？"),
                                         platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes
                            ? 0
                            : 1;
    store::card.CardLines[store::card.CardLineCount] = PictureMoveLine(
        *held.PendingCommand, e.PointsX[1], e.PointsY[1], e.PointsX[2], e.PointsY[2],
        state.MoveStartScale, scale, rs.PictureOrientation, paste, endFlag, rs.CutShape);
    render::DrawCard();
    e.PointCount = 0;
    drawing::SetTool(ToolCode::Select);
    drawing::DrawToolStatus();
    ShowToolboxNearClick();
    return Branch::Finished;
}

// The file the part goes to: the chosen name, with ".PNG" after a name that
// does not end so. Empty when nothing is to be written.
QString PartSaveTarget() {
    platform::FileDialogSpec spec{QStringLiteral("イメージファイル　選択"),
                                  store::folders.FileFolder + QStringLiteral("IMG1\\"),
                                  {QStringLiteral("画像"), QStringLiteral("*.PNG;"),
                                   QStringLiteral("すべて"), QStringLiteral("*.*")},
                                  true};
    // The picker offers the part to the cards, whose lines name it in CP932:
    // a name they cannot hold is mended in the dialog.
    spec.refusal = store::UnsavedFileNameRefusal;
    spec.storedName = true;
    const QString chosen = platform::FileDialog(spec);
    const QString title = chosen.mid(chosen.lastIndexOf(u'\\') + 1);
    if (title.isEmpty()) return {};
    // The name goes into a file name as it stands: one plain name only.
    const QString reason = editorHooks.BadFileNameReason ? editorHooks.BadFileNameReason(title)
                           : platform::IsPlainName(title)
                               ? QString()
                               : QStringLiteral("この名前では保存できません。");
    if (!reason.isEmpty()) {
        platform::MsgBox(reason, platform::MsgButtons::Ok, kSaveTitle);
        return {};
    }
    if (platform::MsgBox(QStringLiteral("保存しますか"), platform::MsgButtons::OkCancel,
                         kSaveTitle) != platform::MsgAnswer::Ok)
        return {};
    const bool png = title.right(4).toUpper() == QStringLiteral(".PNG");
    const QString target = png ? chosen : chosen + QStringLiteral(".PNG");
    // The file dialog asked about the name it gave; a name made longer here is asked about here.
    if (!png && platform::FileExists(target) &&
        platform::MsgBox(QStringLiteral("「%1」はもうあります。上書きしますか。")
                             .arg(title + QStringLiteral(".PNG")),
                         platform::MsgButtons::YesNo, kSaveTitle) != platform::MsgAnswer::Yes)
        return {};
    return target;
}

Branch PartSavePress() {
    auto& e = store::editPoints;
    auto& rs = render::rs;
    if (e.PointCount < 2) return Branch::Finished;
    drawing::EraseToolFeedback();
    if (e.PointsX[1] > e.PointsX[2]) store::SwapValues(e.PointsX[1], e.PointsX[2]);
    if (e.PointsY[1] > e.PointsY[2]) store::SwapValues(e.PointsY[1], e.PointsY[2]);
    const auto& g = store::geometry;
    const int x0 = static_cast<int>(platform::RoundHalfEven(g.CardLeft + e.PointsX[1]));
    const int y0 = static_cast<int>(platform::RoundHalfEven(g.CardTop + e.PointsY[1]));
    rs.ExtentWidth = static_cast<int16_t>(platform::RoundHalfEven(e.PointsX[2] - e.PointsX[1] + 1));
    rs.ExtentHeight =
        static_cast<int16_t>(platform::RoundHalfEven(e.PointsY[2] - e.PointsY[1] + 1));
    e.PointCount = 0;
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    render::view.CurrentPrintMode = 0;
    // The part takes the image plane's place; the loader reads its next picture afresh.
    platform::Canvas& plane = render::Picture6();
    rs.LastPictureName.clear();
    plane.Resize(rs.ExtentWidth, rs.ExtentHeight);
    platform::BitBlt(plane, 0, 0, rs.ExtentWidth, rs.ExtentHeight, render::Picture5(), x0, y0,
                     platform::SRCCOPY);
    plane.Refresh();
    const QString target = PartSaveTarget();
    if (target.isEmpty()) return Branch::Finished;
    if (platform::SavePicture(plane.image(), target) != platform::WriteResult::Ok) {
        platform::MsgBox(QStringLiteral("画像ファイルを保存できませんでした。"),
                         platform::MsgButtons::Ok, kSaveTitle);
        return Branch::Finished;
    }
    // The picture picker lists its folder afresh at its next opening, so the new part is offered.
    shell::state.PickerSelection = -1;
    return Branch::Finished;
}

}  // namespace

Branch PicturePlacingPress() {
    if (drawing::ToolIs(ToolCode::PartSave)) return PartSavePress();
    drawing::HeldPicture held;
    if (!drawing::TakeHeldPicture(held)) {
        store::editPoints.PointCount = 0;
        return Branch::Ended;
    }
    switch (static_cast<ToolCode>(render::view.CurrentTool)) {
        case ToolCode::Picture:
            return PicturePress(held);
        case ToolCode::PictureWindow:
            return PictureWindowPress(held);
        case ToolCode::MovingStamp:
            return MovingStampPress(held);
        case ToolCode::PictureMove:
            return PictureMovePress(held);
        default:
            return Branch::Finished;
    }
}

void RightPressPartSave() {
    auto& e = store::editPoints;
    if (e.PointCount == 0) {
        render::view.CurrentPrintMode = 0;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
        drawing::SetTool(ToolCode::Select);
        drawing::DrawToolStatus();
        ShowToolboxNearClick();
        return;
    }
    drawing::EraseToolFeedback();
    e.PointCount = 0;
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
}

void RightPressPictureMove() {
    auto& e = store::editPoints;
    // A fixed start is on the saved canvas: only the card drawn again takes it off.
    if (e.PointCount == 1) {
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    } else {
        drawing::EraseToolFeedback();
    }
    e.PointCount = 0;
    drawing::feedback.LastX = drawing::feedback.LastY = -1;
    drawing::SetTool(ToolCode::Select);
    drawing::DrawToolStatus();
    ShowToolboxNearClick();
}

}  // namespace editor
