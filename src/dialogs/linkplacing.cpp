// The link button set up in Form16 placed on the editing canvas (tool 18):
// a transparent area by two presses, the other kinds where a press puts the
// button that follows the pointer.
#include <QRectF>
#include <cmath>

#include "dialogs/linkbuttons.h"
#include "dialogs/placing.h"
#include "dialogs/state.h"
#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/form2.h"
#include "editor/reedit.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

auto& L() { return linkButton; }

// The editor as it was before the set-up: its menus, the panel's button, mode 1.
void EndSetUp() {
    EnableEditorMenus();
    for (const char* menu : {"MNUTOOL", "mnuq_a", "mnubackcolor"})
        platform::SetControlVisible(QStringLiteral("Form1"), QString::fromLatin1(menu), true);
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command16"), true);
    shell::state.CurrentPanelMode = static_cast<int16_t>(shell::PanelMode::Edit);
    store::editPoints.PointCount = 0;
}

int Rounded(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

}  // namespace

QString LinkAreaRecord(int target, float x, float y, float w, float h) {
    using platform::NumTextSingle;
    return QStringLiteral("'',2,") + platform::Str(target) + u',' + NumTextSingle(x) + u',' +
           NumTextSingle(y) + u',' + NumTextSingle(w) + u',' + NumTextSingle(h);
}

QString LinkPictureRecord(const QString& name, int target, float x, float y, float w, float h,
                          float scale, float orientation) {
    using platform::NumTextSingle;
    return u'\'' + name + QStringLiteral("',5,") + platform::Str(target) + u',' + NumTextSingle(x) +
           u',' + NumTextSingle(y) + u',' + NumTextSingle(w) + u',' + NumTextSingle(h) + u',' +
           NumTextSingle(scale) + u',' + NumTextSingle(orientation);
}

bool LinkButtonPress() {
    auto& e = store::editPoints;
    auto& l = L();
    auto& card = store::card;
    if (e.PointCount != 2) return false;
    drawing::SuspendToolFeedback();
    // The table holds 100 buttons; the set-up refused a 101st, but a card may have changed since.
    if (card.LinkButtonCount >= store::kMaxLinkButtons) {
        platform::MsgBox(kLinkButtonsFullMessage, platform::MsgButtons::Ok, QString(),
                         platform::MsgIcon::Exclamation);
        EndSetUp();
        drawing::SetTool(drawing::ToolCode::Select);
        drawing::DrawToolStatus();
        editor::ShowToolboxNearClick();
        return false;
    }
    if (l.LinkTarget == 0) l.LinkTarget = l.LinkTargetCard;
    const auto& rs = render::rs;
    float x2 = e.PointsX[2], y2 = e.PointsY[2];
    QString record;
    QRectF placed;  // on the card
    if (l.LinkKind == 2) {
        float x1 = e.PointsX[1], y1 = e.PointsY[1];
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        record = LinkAreaRecord(l.LinkTarget, x1, y1, Rounded(x2 - x1 + 1), Rounded(y2 - y1 + 1));
        placed = QRectF(x1, y1, Rounded(x2 - x1 + 1), Rounded(y2 - y1 + 1));
    } else if (l.LinkKind == 5) {
        const float scale = drawing::ClampPictureScale(l.PictureScale);
        record = LinkPictureRecord(l.LinkButtonCaption, l.LinkTarget, x2, y2,
                                   drawing::held.Width * scale, drawing::held.Height * scale, scale,
                                   l.PictureOrientation);
        placed = QRectF(x2, y2, drawing::held.Width * scale, drawing::held.Height * scale);
    } else {
        if (l.LinkTextSize == 0) l.LinkTextSize = 1;
        MeasureLinkCaption();
        record = LinkButtonRecord(l.LinkButtonCaption, l.LinkKind, l.LinkTarget, x2, y2,
                                  rs.ExtentWidth, rs.ExtentHeight, l.LinkTextSize);
        placed = QRectF(x2, y2, rs.ExtentWidth, rs.ExtentHeight);
    }
    ++card.LinkButtonCount;
    card.LinkButtons[card.LinkButtonCount] = record;
    // The renderer draws the new button as every later drawing of the card will.
    render::DrawCard();
    render::CopyPicture5ToPicture11();
    platform::Canvas& c = render::Picture5();
    c.DrawWidth = render::view.LineWidth;
    c.DrawStyle = render::view.LineStyle;
    EndSetUp();
    drawing::SetTool(drawing::ToolCode::Select);
    drawing::DrawToolStatus();
    // The toolbox comes beside the new button, not over it.
    const auto& g = store::geometry;
    editor::ShowToolboxNearClick(placed.translated(g.CardLeft, g.CardTop).toAlignedRect());
    return true;
}

void PlacingRightPress() {
    auto& e = store::editPoints;
    if (drawing::ToolIs(drawing::ToolCode::Sound)) {
        // An invisible area whose size never came leaves no half line behind.
        auto& m = mediaPicker;
        auto& card = store::card;
        const bool reediting = editor::ReeditOpen();
        if (!reediting && e.PointCount >= 1 && m.PendingSoundLine > 0 &&
            m.PendingSoundLine == card.CardLineCount) {
            card.CardLines[card.CardLineCount].clear();
            --card.CardLineCount;
        }
        m.PendingSoundLine = 0;
        return;
    }
    if (!drawing::ToolIs(drawing::ToolCode::LinkButton)) return;
    drawing::EraseToolFeedback();
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
    EndSetUp();
}

}  // namespace dialogs
