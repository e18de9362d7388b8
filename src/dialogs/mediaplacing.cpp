// The presses that place what the sound, video and program pickers prepared:
// a sound button (tool 17), a video frame (tool 20), a program area (tool 22).
#include <cmath>

#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "drawing/feedback.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "render/canvases.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

using platform::NumTextSingle;

auto& E() { return store::editPoints; }
platform::Canvas& Canvas() { return render::Picture5(); }
// From card coordinates to canvas pixels: with CardLeft at 40, a card x of 10 is drawn at 50.
double CX(double x) { return store::geometry.CardLeft + x; }
double CY(double y) { return store::geometry.CardTop + y; }

// A black outline w × h pixels from the card point (x, y).
void Frame(double x, double y, double w, double h) {
    platform::Canvas& c = Canvas();
    c.FillStyle = 1;
    // The end corner belongs to the box, hence the -1: a width of 88 starting at pixel 100 ends at
    // 187.
    c.Line(CX(x), CY(y), CX(x) + w - 1, CY(y) + h - 1, platform::RGB(0, 0, 0),
           platform::LineKind::Box);
}

// Gives the canvas back the view's own line width and style after SoundPress has drawn with a
// width of 1.
void SetCanvasPen() {
    Canvas().DrawWidth = render::view.LineWidth;
    Canvas().DrawStyle = render::view.LineStyle;
}

void EndTool() {
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolboxNearClick();
}

// The line a press writes: the re-edited one, else a new one; 0 when the card is full.
int TargetLine() {
    auto& v = render::view;
    if (editor::ReeditOpen()) return v.SelectedLine;
    // Anything but 0 means no line was reserved. The points are dropped so that the next press
    // starts from none.
    if (store::ReserveCommandLine() != 0) {
        E().PointCount = 0;
        editor::RefuseFullCard();
        return 0;
    }
    return store::card.CardLineCount;
}

}  // namespace

// These four numbers finish the line of an icon button. For an area, SoundPress later appends the
// width and height.
QString SoundLine(const QString& head, float x, float y, int paused, int icon) {
    return head + NumTextSingle(x) + u',' + NumTextSingle(y) + u',' + QString::number(paused) +
           u',' + QString::number(icon);
}

QString VideoLine(const QString& head, float x, float y, int w, int h, int paused) {
    return head + NumTextSingle(x) + u',' + NumTextSingle(y) + u',' + QString::number(w) + u',' +
           QString::number(h) + u',' + QString::number(paused);
}

// Holds two corners, not a corner and a size; ProgramPress puts them in order before calling.
QString ProgramLine(const QString& head, float x1, float y1, float x2, float y2) {
    return head + NumTextSingle(x1) + u',' + NumTextSingle(y1) + u',' + NumTextSingle(x2) + u',' +
           NumTextSingle(y2);
}

// Runs once for each press and tells the steps apart by PointCount. The first point writes the
// line; with SoundIcon below 2 the button is then finished. Otherwise the result is false, the
// point stays listed, and PendingSoundLine remembers the line until the second press brings the
// size.
bool SoundPress() {
    auto& e = E();
    auto& v = render::view;
    auto& m = mediaPicker;
    auto& rs = render::rs;
    if (e.PointCount == 1) {
        const bool reediting = editor::ReeditOpen();
        const int slot = TargetLine();
        if (slot == 0) return false;
        if (reediting) {
            // A re-edited area keeps the old line until its size is known.
            if (m.SoundIcon < 2) v.CurrentEditSubMode = 0;
        }
        Canvas().DrawWidth = 1;
        store::card.CardLines[slot] = SoundLine(m.PendingMediaCommand, e.PointsX[1], e.PointsY[1],
                                                m.MediaPausedFlag, m.SoundIcon);
        mediaPicker.PendingSoundLine = slot;
        drawing::feedback.LastX = -1;
        if (m.SoundIcon < 2) {
            const int x = static_cast<int>(platform::RoundHalfEven(CX(e.PointsX[1])));
            const int y = static_cast<int>(platform::RoundHalfEven(CY(e.PointsY[1])));
            const auto& icon = drawing::held;
            platform::BitBlt(Canvas(), x, y, icon.Width, icon.Height, icon.Image, 0, 0,
                             platform::SRCCOPY);
            // Drawn after the picture, as the outline lies on the picture's outermost pixels and
            // would be covered by it.
            Frame(e.PointsX[1], e.PointsY[1], icon.Width, icon.Height);
            e.PointCount = 0;
            v.SelectedLine = 0;
            mediaPicker.PendingSoundLine = 0;
            // Has to follow Frame, which draws with the width of 1 set above.
            SetCanvasPen();
            EndTool();
            return true;
        }
        return false;
    }
    if (e.PointCount != 2) return false;
    int slot = mediaPicker.PendingSoundLine;
    // In a re-edit the selected line counts, not the remembered slot, and the re-edit's sub-mode
    // ends here with the second press.
    if (editor::ReeditOpen()) {
        slot = v.SelectedLine;
        v.CurrentEditSubMode = 0;
    }
    // Without its own sound line waiting the size belongs to nothing: no other line is touched.
    if (slot < 1 || slot > store::card.CardLineCount ||
        !store::card.CardLines[slot].startsWith(QStringLiteral("＞サウンド"))) {
        e.PointCount = 0;
        mediaPicker.PendingSoundLine = 0;
        return false;
    }
    // Both end pixels count: points at x 10 and 109 give a width of 100.
    const int w =
        static_cast<int>(platform::RoundHalfEven(std::fabs(e.PointsX[2] - e.PointsX[1]) + 1));
    const int h =
        static_cast<int>(platform::RoundHalfEven(std::fabs(e.PointsY[2] - e.PointsY[1]) + 1));
    rs.ExtentWidth = static_cast<int16_t>(w);
    rs.ExtentHeight = static_cast<int16_t>(h);
    // Completes the line from the first press: after the head it now has x, y, paused, icon, width
    // and height. Running this twice for one line would add a second pair.
    store::card.CardLines[slot] += u',' + QString::number(w) + u',' + QString::number(h);
    mediaPicker.PendingSoundLine = 0;
    drawing::SuspendToolFeedback();
    Frame(e.PointsX[1], e.PointsY[1], w, h);
    e.PointCount = 0;
    v.SelectedLine = 0;
    EndTool();
    return true;
}

// One press is enough, because the size comes from drawing::held, which must already hold the
// video's width and height. With any other number of points nothing is placed and the points are
// dropped.
bool VideoPress() {
    auto& e = E();
    auto& v = render::view;
    if (e.PointCount != 1) {
        e.PointCount = 0;
        return false;
    }
    const bool reediting = editor::ReeditOpen();
    const int slot = TargetLine();
    if (slot == 0) return false;
    if (reediting) v.CurrentEditSubMode = 0;
    store::card.CardLines[slot] =
        VideoLine(mediaPicker.PendingMediaCommand, e.PointsX[1], e.PointsY[1], drawing::held.Width,
                  drawing::held.Height, mediaPicker.MediaPausedFlag);
    e.PointCount = 0;
    drawing::feedback.LastX = -1;
    // Both corners included: a 320 × 240 frame covers 321 × 241 pixels.
    Frame(e.PointsX[1], e.PointsY[1], drawing::held.Width + 1, drawing::held.Height + 1);
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    editor::ShowToolboxNearClick();
    return true;
}

bool ProgramPress() {
    auto& e = E();
    // A single point is left in the list, so the next press can supply the opposite corner.
    if (e.PointCount < 2) return false;
    drawing::SuspendToolFeedback();
    if (store::ReserveCommandLine() != 0) {
        e.PointCount = 0;
        editor::RefuseFullCard();
        return false;
    }
    float x1 = e.PointsX[1], y1 = e.PointsY[1], x2 = e.PointsX[2], y2 = e.PointsY[2];
    // Presses at (200, 150) and then (100, 50) are stored as 100, 50, 200, 150. Without the swaps
    // the widths and heights passed to Frame below could turn negative.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    store::card.CardLines[store::card.CardLineCount] =
        ProgramLine(mediaPicker.PendingProgramCommand, x1, y1, x2, y2);
    // Two outlines make a border two pixels thick. For x from 100 to 200 the outer one is 101
    // wide, and the inner one is 99 wide, from 101 to 199.
    Frame(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    Frame(x1 + 1, y1 + 1, x2 - x1 - 1, y2 - y1 - 1);
    // The tool stays: each further pair of presses places another area.
    e.PointCount = 0;
    return true;
}

}  // namespace dialogs
