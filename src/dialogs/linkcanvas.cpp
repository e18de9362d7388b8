// The link-button edit tool (500) on the editing canvas: a press selects a
// button, a press on the selected one takes it up, the next puts it down
// (a transparent area grabbed at a corner is resized); a right press on the
// selected button opens its menu, elsewhere it ends the tool.
#include <cmath>

#include "dialogs/linkbuttons.h"
#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/picture.h"
#include "drawing/snap.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/buttons.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

auto& L() { return linkButton; }
auto& E() { return store::editPoints; }
int Rounded(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

// A record's caption and its numbers (1 kind, 2 target, 3 x, 4 y, 5 w, 6 h, 7 size or scale, 8
// orientation).
struct Record {
    QString caption;
    double v[9] = {};
};

// The text after the closing quote begins with a comma, so fields[0] is empty and the field
// numbers match the indexes of v. For '',2,7,10,20,50,40 the kind is 2, the target 7, the place
// 10,20 and the size 50 by 40, with v[7] and v[8] left 0. A line without two quotes gives an empty
// caption and zeros.
Record Parse(const QString& line) {
    Record r;
    const int open = line.indexOf(u'\'');
    const int close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
    if (close < 0) return r;
    r.caption = line.mid(open + 1, close - open - 1);
    const QStringList fields = line.mid(close + 1).split(u',');
    for (int i = 1; i < fields.size() && i <= 8; ++i) r.v[i] = platform::Val(fields[i]);
    return r;
}

// The first button under the card point, 0 none. The selected button is
// tested with its 10-pixel margin, so a corner's whole grab zone reaches it.
int ButtonAt(float x, float y) {
    // Where buttons overlap, the lowest index wins.
    for (int i = 1; i <= store::card.LinkButtonCount; ++i) {
        int16_t hit = i == linkButton.SelectedLinkButton ? 1 : 0;
        render::HitTestLinkButton(i, x, y, hit);
        if (hit == 1) return i;
    }
    return 0;
}

// Copies a record into the shared working state. What field 7 means depends on the kind: a scale
// for 5, unused for 2, otherwise a text size, where a missing or zero value becomes 1. The place
// is not copied, so callers take it from the record.
void TakeValues(const Record& r) {
    auto& l = L();
    l.LinkKind = static_cast<int16_t>(r.v[1]);
    l.LinkTarget = static_cast<int16_t>(r.v[2]);
    l.LinkButtonCaption = r.caption;
    render::rs.ExtentWidth = static_cast<int16_t>(r.v[5]);
    render::rs.ExtentHeight = static_cast<int16_t>(r.v[6]);
    if (l.LinkKind == 5) {
        l.PictureScale = static_cast<float>(r.v[7]);
        l.PictureOrientation = static_cast<float>(r.v[8]);
    } else if (l.LinkKind != 2) {
        l.LinkTextSize = r.v[7] >= 1 ? static_cast<int16_t>(r.v[7]) : int16_t{1};
    }
}

// The selected button taken up: its element blank until it is put down.
void StartEdit(int index, float x, float y) {
    auto& l = L();
    auto& e = E();
    auto& card = store::card;
    const Record r = Parse(card.LinkButtons[index]);
    TakeValues(r);
    // The copy must be made before the element is cleared: RestorePendingLinkEdit puts it back if
    // the move is abandoned.
    editor::state.EditLineCopy = card.LinkButtons[index];
    card.LinkButtons[index].clear();
    // The taken-up button leaves its place at once; only what follows the pointer shows it.
    render::DrawCard();
    // Keeps the card without the taken-up button; LinkEditMove copies it back before drawing a
    // picture button at each new place.
    render::CopyPicture5ToPicture11();
    // -1 tells LinkEditMove that no figure has been drawn yet, so there is none to erase.
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    if (l.LinkKind == 2) {
        // The far corner is inclusive: x 10 and width 50 end at 59.
        const double x1 = r.v[3], y1 = r.v[4], x2 = r.v[3] + r.v[5] - 1, y2 = r.v[4] + r.v[6] - 1;
        const auto near = [&](double cx, double cy) {
            return std::fabs(x - cx) <= 10 && std::fabs(y - cy) <= 10;
        };
        // Upper-left, lower-left, upper-right, lower-right; the opposite corner is kept.
        const double corners[4][4] = {
            {x1, y1, x2, y2}, {x1, y2, x2, y1}, {x2, y1, x1, y2}, {x2, y2, x1, y1}};
        // 2 moves the whole area, 1 resizes it. A press at 57,58 on an area from 10,20 to 59,59 is
        // within 10 of the lower-right corner, so 10,20 becomes the fixed point and the action 1.
        // In a small area where several corners are near, the first in the table wins.
        l.LinkEditAction = 2;
        for (const auto& c : corners)
            if (near(c[0], c[1])) {
                e.PointsX[1] = static_cast<float>(c[2]);
                e.PointsY[1] = static_cast<float>(c[3]);
                l.LinkEditAction = 1;
                break;
            }
    } else if (l.LinkKind == 5) {
        auto& rs = render::rs;
        rs.PicturePath = render::PicturePathOf(r.caption);
        rs.PictureLoadPath = rs.PicturePath;
        rs.PictureOrientation = static_cast<int16_t>(l.PictureOrientation);
        rs.LastPictureName.clear();
        render::LoadSpritePicture();
        TakeValues(r);  // the redraw read other buttons' values
        // TakeValues has just set the scaled size from the record. The picture's own size replaces
        // it, because PutDown multiplies the held size by the scale.
        rs.ExtentWidth = static_cast<int16_t>(render::Picture6().Width());
        rs.ExtentHeight = static_cast<int16_t>(render::Picture6().Height());
        drawing::KeepHeldPicture();
    } else {
        MeasureLinkCaption();
    }
    // Marks the button as taken up: LinkEditMove starts drawing, and the next left press goes to
    // PutDown.
    e.PointCount = 1;
}

void PutDown(float x, float y) {
    auto& l = L();
    auto& e = E();
    const auto& rs = render::rs;
    QString record;
    if (l.LinkKind == 2 && l.LinkEditAction == 1) {
        int x1 = Rounded(e.PointsX[1]), y1 = Rounded(e.PointsY[1]), x2 = Rounded(x),
            y2 = Rounded(y);
        // The pointer may have crossed the fixed corner, so the ends are sorted first. With the
        // corner at 59,59 and a press at 70,30, the area becomes x 59, y 30, width 12, height 30.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        record = LinkAreaRecord(l.LinkTarget, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    } else if (l.LinkKind == 2) {
        // For a move, the pressed point becomes the new upper-left corner, wherever the area was
        // grabbed.
        record = LinkAreaRecord(l.LinkTarget, x, y, rs.ExtentWidth, rs.ExtentHeight);
    } else if (l.LinkKind == 5) {
        const float scale = drawing::ClampPictureScale(l.PictureScale);
        record =
            LinkPictureRecord(l.LinkButtonCaption, l.LinkTarget, x, y, drawing::held.Width * scale,
                              drawing::held.Height * scale, scale, l.PictureOrientation);
    } else {
        MeasureLinkCaption();
        record = LinkButtonRecord(l.LinkButtonCaption, l.LinkKind, l.LinkTarget, x, y,
                                  rs.ExtentWidth, rs.ExtentHeight, l.LinkTextSize);
    }
    const int index = l.SelectedLinkButton;
    // Fills the element StartEdit left blank; an index outside the table writes nothing.
    if (index >= 1 && index <= store::card.LinkButtonCount) store::card.LinkButtons[index] = record;
    l.SelectedLinkButton = 0;
    render::DrawCard();
    e.PointCount = 0;
}

void EndTool() {
    drawing::SetTool(drawing::ToolCode::Select);
    E().PointCount = 0;
    render::DrawCard();
    platform::MsgBox(QStringLiteral("リンクボタン編集を終わります。"));
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture10"), true);
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// What follows the pointer while a button is taken up.
void Figure(float x, float y) {
    const auto& l = L();
    const auto& g = store::geometry;
    const auto& rs = render::rs;
    platform::Canvas& c = render::Picture5();
    c.FillStyle = 1;
    const platform::Colour white = platform::RGB(255, 255, 255);
    if (l.LinkKind == 2 && l.LinkEditAction == 1) {
        c.Line(g.CardLeft + E().PointsX[1], g.CardTop + E().PointsY[1], g.CardLeft + x,
               g.CardTop + y, white, platform::LineKind::Box);
    } else {
        c.Line(g.CardLeft + x, g.CardTop + y, g.CardLeft + x + rs.ExtentWidth - 1,
               g.CardTop + y + rs.ExtentHeight - 1, white, platform::LineKind::Box);
    }
}

}  // namespace

void LinkEditMove(float x, float y) {
    // The point is relative to the card; Figure adds the card's offset itself. Repeated events at
    // one spot are dropped.
    auto& f = drawing::feedback;
    if (E().PointCount != 1 || (x == f.LastX && y == f.LastY)) return;
    platform::Canvas& c = render::Picture5();
    if (L().LinkKind == 5) {
        render::CopyPicture11ToPicture5();
        drawing::HeldPicture held;
        const bool transparent = drawing::TakeHeldPicture(held) && *held.PictureTransparency == 998;
        drawing::DrawPictureAt(x, y, drawing::ClampPictureScale(L().PictureScale),
                               static_cast<int>(L().PictureOrientation), transparent);
    } else {
        c.DrawMode = 7;
        // In this mode a figure drawn twice vanishes, so the last one is drawn again to erase it
        // before the new one appears. Figure must therefore depend only on the point and on values
        // that stay unchanged during the move.
        if (f.LastX != -1) Figure(f.LastX, f.LastY);
        Figure(x, y);
        c.DrawMode = 13;
    }
    c.Refresh();
    f.LastX = x;
    f.LastY = y;
}

void LinkEditPress(int button, float x, float y) {
    auto& l = L();
    auto& e = E();
    const auto& g = store::geometry;
    render::view.SelectedLine = 0;
    if (button == 1) {
        // Snapping works on canvas coordinates, so it comes before the card's offset is taken off.
        // With CardLeft 100, a point snapped to 130 becomes 30 on the card.
        drawing::ClampAndSnapPoint(x, y);
        x -= g.CardLeft;
        y -= g.CardTop;
        if (e.PointCount >= 1) {
            PutDown(x, y);
            return;
        }
        // Redrawing clears the marks of an earlier selection before the marks of the new one are
        // toggled on.
        render::DrawCard();
        const int hit = ButtonAt(x, y);
        if (hit == 0) return;
        if (hit != l.SelectedLinkButton) {
            l.SelectedLinkButton = static_cast<int16_t>(hit);
            render::ToggleLinkButtonMarks(hit);
            render::Picture5().Refresh();
            return;
        }
        StartEdit(hit, x, y);
        return;
    }
    if (button != 2) return;
    x -= g.CardLeft;
    y -= g.CardTop;
    l.LinkEditAction = 0;
    if (e.PointCount > 0) {
        // Needs SelectedLinkButton to find the blank element, which is why the selection is
        // cleared only at the end of this function.
        RestorePendingLinkEdit();
        render::DrawCard();
    } else {
        const int hit = ButtonAt(x, y);
        if (hit != 0 && hit == l.SelectedLinkButton) {
            // The menu works on the shared state, so the record's values and place are loaded
            // before it opens.
            const Record r = Parse(store::card.LinkButtons[hit]);
            TakeValues(r);
            e.PointsX[1] = static_cast<float>(r.v[3]);
            e.PointsY[1] = static_cast<float>(r.v[4]);
            ShowForm10();
            render::DrawCard();
        } else {
            EndTool();
        }
    }
    l.SelectedLinkButton = 0;
}

void RemakePictureLinkButton(const QString& mediaName) {
    auto& l = L();
    auto& card = store::card;
    auto& rs = render::rs;
    const int index = l.SelectedLinkButton;
    // A button taken up for a move is blank in the table: its record waits in the copy.
    const QString line =
        index >= 1 && index <= card.LinkButtonCount && !card.LinkButtons[index].isEmpty()
            ? card.LinkButtons[index]
            : editor::state.EditLineCopy;
    // The line is read and checked before anything changes, so a refusal leaves a pending move as
    // it was.
    const Record r = Parse(line);
    // A quoted name with a quote in it would shift the record's fields.
    if (index < 1 || index > card.LinkButtonCount || r.v[1] != 5 || mediaName.contains(u'\'')) {
        platform::Beep();
        return;
    }
    // Ends a pending move, so that a later press cannot put the old button down over the new
    // record.
    RestorePendingLinkEdit();
    l.PictureScale = static_cast<float>(r.v[7]);
    l.PictureOrientation = static_cast<float>(r.v[8]);
    rs.PictureOrientation = static_cast<int16_t>(r.v[8]);
    rs.LastPictureName.clear();
    // The new picture's path must already stand in the render state, as nothing here derives it
    // from mediaName.
    render::LoadSpritePicture();
    const float scale = l.PictureScale;
    // Target, place, scale and orientation are kept; the name and size change. A 200 by 100
    // picture at scale 0.5 gives a 100 by 50 button.
    card.LinkButtons[index] = LinkPictureRecord(
        mediaName, static_cast<int>(r.v[2]), static_cast<float>(r.v[3]), static_cast<float>(r.v[4]),
        rs.ExtentWidth * scale, rs.ExtentHeight * scale, scale, l.PictureOrientation);
    render::DrawCard();
}

void RestorePendingLinkEdit() {
    auto& l = L();
    auto& e = E();
    const int index = l.SelectedLinkButton;
    // EditLineCopy also serves the edit menu's corrections, so it is written back only while a
    // button is taken up and its element is still blank. A second call changes nothing, since
    // PointCount is then 0.
    if (e.PointCount > 0 && index >= 1 && index <= store::card.LinkButtonCount &&
        store::card.LinkButtons[index].isEmpty())
        store::card.LinkButtons[index] = editor::state.EditLineCopy;
    e.PointCount = 0;
}

}  // namespace dialogs
